// Every Pod REST operation against a real Community Solid Server on
// loopback, with DPoP-bound tokens. tests/e2e/pod_rest.sh starts the server
// and seeds the users alice and bob.

#include <gtest/gtest.h>

#include <algorithm>

#include "pod/acl/acl.h"
#include "pod/acl/acl_reader.h"

#include <algorithm>

#include "platform/net/curl_http_client.h"
#include "platform/net/http_clients.h"
#include "pod/http/pod_http_client.h"
#include "pod/base/paths.h"
#include "pod/base/pod_exceptions.h"
#include "pod/http/rest_client.h"
#include "tests/e2e/common/solid_test_server.h"

namespace nightdial {
namespace {

using e2e::SolidTestServer;
using e2e::TestDpopKey;
using e2e::TestTokenSource;

std::string text(const HttpBody& body) { return std::string(body.begin(), body.end()); }

// The order in which a server lists members is not fixed, so listings are sorted before they are
// compared. The parameter is a copy, which leaves the caller's listing untouched.
std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// Logs alice and bob in once for the whole suite and shares the server data and tokens through
// static members. Tests call the free functions to act as alice, whose token source is installed
// process-wide, and build a `PodRestClient` of their own to act as somebody else. Nearly every
// test works below a folder name of its own, so that what one leaves behind does not disturb the
// next.
class PodRestE2e : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = new SolidTestServer(SolidTestServer::fromEnvironment());
    CurlHttpClient http;
    // The key must exist before the token is fetched, because the server binds a DPoP token to the
    // key that signed the proof in the token request. Token and key are therefore kept as a pair
    // and used together in `SetUp`.
    aliceKey = std::make_shared<TestDpopKey>();
    aliceToken = new std::string(e2e::fetchAccessToken(http, *server, server->alice, *aliceKey));
    auto bobKey = std::make_shared<TestDpopKey>();
    // The token source shares ownership of bob's key, so the key outlives the local pointer.
    bob = std::make_shared<TestTokenSource>(e2e::fetchAccessToken(http, *server, server->bob, *bobKey), bobKey);
    setAppDirName("nightdial");
    // The transport has to be installed before a test asks for `podHttpClient()`, which hands out
    // the shared client built over it.
    setPodHttpTransport(makeHttpClients().shared);
  }
  // Takes down what the set-up installed, users before what they use: the token source goes first,
  // then the shared client is closed, and only then is the transport under it removed.
  static void TearDownTestSuite() {
    setPodTokenSource(nullptr);
    closePodHttpClient();
    setPodHttpTransport(nullptr);
    delete server;
    delete aliceToken;
    aliceKey.reset();
    bob.reset();
  }
  void SetUp() override {
    // The operations of the process go through the installed token source
    // and the shared client, as they do in the app after a login.
    setPodTokenSource(std::make_shared<TestTokenSource>(*aliceToken, aliceKey));
  }

  /// A fresh folder URL in alice's pod for one test.
  std::string folder(const std::string& name) const { return server->alice.podUrl + "e2e-" + name + "/"; }

  // These are static because gtest makes a new fixture object for each test, while
  // `SetUpTestSuite` runs once and without any object. They hold nothing until it has run.
  static SolidTestServer* server;
  static std::string* aliceToken;
  static std::shared_ptr<TestDpopKey> aliceKey;
  static std::shared_ptr<TestTokenSource> bob;
};

SolidTestServer* PodRestE2e::server = nullptr;
std::string* PodRestE2e::aliceToken = nullptr;
std::shared_ptr<TestDpopKey> PodRestE2e::aliceKey;
std::shared_ptr<TestTokenSource> PodRestE2e::bob;

TEST_F(PodRestE2e, CreatesReplacesReadsAndDeletesAFile) {
  const std::string url = folder("crud") + "a.ttl";
  EXPECT_EQ(podRestClient().checkResourceStatus(url), ResourceStatus::notExist);
  EXPECT_EQ(podRestClient().checkResourceStatus(url, {.useHead = true}), ResourceStatus::notExist);
  EXPECT_THROW(podRestClient().getResource(url), ResourceNotExistException);

  podRestClient().createResource(url, "<#a> <http://example.org/p> \"first\".");  // 201, parents created
  EXPECT_EQ(text(podRestClient().getResource(url)), "<#a> <http://example.org/p> \"first\".");
  podRestClient().createResource(url, "<#a> <http://example.org/p> \"ünïcode: 12:30 # not a comment\".");  // 205
  EXPECT_EQ(text(podRestClient().getResource(url)), "<#a> <http://example.org/p> \"ünïcode: 12:30 # not a comment\".");
  EXPECT_EQ(podRestClient().checkResourceStatus(url), ResourceStatus::exist);
  EXPECT_EQ(podRestClient().checkResourceStatus(url, {.useHead = true}), ResourceStatus::exist);

  const std::string blob = folder("crud") + "chunk.bin";
  const HttpBody bytes = {0, 1, 2, 255, 254, 0, 10, 13};
  podRestClient().createResource(blob, bytes, ResourceContentType::binary);
  EXPECT_EQ(podRestClient().getResource(blob), bytes);

  podRestClient().deleteResource(url, ResourceContentType::turtleText);  // 205
  podRestClient().deleteResource(blob, ResourceContentType::binary);
  EXPECT_EQ(podRestClient().checkResourceStatus(url), ResourceStatus::notExist);
  EXPECT_THROW(podRestClient().deleteResource(url, ResourceContentType::any), std::runtime_error) << "404 on a second delete";

  podRestClient().deleteResource(folder("crud"), ResourceContentType::directory);  // an empty folder
  EXPECT_EQ(podRestClient().checkResourceStatus(folder("crud"), {.isFile = false}), ResourceStatus::notExist);
}

TEST_F(PodRestE2e, CreatesFoldersAndNonReplacingFilesByPost) {
  const std::string parent = folder("post");
  podRestClient().createResource(parent + "keep.ttl", "<#k> <http://example.org/p> \"k\".");
  podRestClient().createDir(parent + "data/");
  podRestClient().createDir(parent + "logs");  // without the trailing slash
  EXPECT_EQ(podRestClient().checkResourceStatus(parent + "data/", {.isFile = false}), ResourceStatus::exist);
  EXPECT_EQ(podRestClient().checkResourceStatus(parent + "logs/",
                                                {.isFile = false, .useHead = true}), ResourceStatus::exist);

  podRestClient().createResource(parent + "posted.ttl", "<#p> <http://example.org/p> \"p\".",
                                 ResourceContentType::turtleText, {.replaceIfExist = false});
  EXPECT_EQ(text(podRestClient().getResource(parent + "posted.ttl")), "<#p> <http://example.org/p> \"p\".");

  const ContainerListing listing = podRestClient().getResourcesInContainer(parent);
  EXPECT_EQ(sorted(listing.files), (std::vector<std::string>{"keep.ttl", "posted.ttl"}));
  EXPECT_EQ(sorted(listing.subDirs), (std::vector<std::string>{"data", "logs"}));
}

TEST_F(PodRestE2e, ListsFilesAndSubFoldersWithNamesAsTheServerWroteThem) {
  const std::string dir = folder("list");
  podRestClient().createResource(dir + "a.ttl", "<#a> <http://example.org/p> \"a\".");
  podRestClient().createResource(dir + "notes.txt", bodyFromText("notes"), ResourceContentType::autoDetect);
  podRestClient().createResource(dir + "my file.txt", bodyFromText("x"), ResourceContentType::autoDetect,
                                 {.replaceIfExist = false});
  podRestClient().createDir(dir + "sub/");
  podRestClient().createResource(dir + "sub/inner.ttl", "<#i> <http://example.org/p> \"i\".");

  const ContainerListing listing = podRestClient().getResourcesInContainer(dir.substr(0, dir.size() - 1));
  EXPECT_EQ(sorted(listing.files), (std::vector<std::string>{"a.ttl", "my%20file.txt", "notes.txt"}));
  EXPECT_EQ(listing.subDirs, (std::vector<std::string>{"sub"}));
  const ContainerListing inner = podRestClient().getResourcesInContainer(dir + "sub/");
  EXPECT_EQ(inner.files, (std::vector<std::string>{"inner.ttl"}));
  EXPECT_TRUE(inner.subDirs.empty());
  EXPECT_THROW(podRestClient().getResourcesInContainer(dir + "missing/"), AccessFailedException);
}

// Names with a space and with a letter outside ASCII: the Pod path is
// encoded once where its URL is built, the server accepts the DPoP proof
// for it, and the listing names the file as the URL does.
TEST_F(PodRestE2e, NamesWithSpacesAndAccentsAreCreatedListedAndDeleted) {
  const std::string dir = "e2e-names";
  const std::string webId = server->alice.webId;
  struct Case {
    std::string name, listed;
  };
  const std::vector<Case> cases = {{"my notes.ttl", "my%20notes.ttl"}, {"caf\xC3\xA9.ttl", "caf%C3%A9.ttl"}};
  for (const auto& c : cases) {
    const std::string url = getFileUrl(dir + "/" + c.name, webId);
    EXPECT_EQ(url, server->alice.podUrl + dir + "/" + c.listed);
    podRestClient().createResource(url, "<#a> <http://example.org/p> \"" + c.name + "\".");
    EXPECT_EQ(text(podRestClient().getResource(url)), "<#a> <http://example.org/p> \"" + c.name + "\".") << c.name;
    EXPECT_EQ(podRestClient().checkResourceStatus(url, {.useHead = true}), ResourceStatus::exist) << c.name;
    // The same file, named with the raw text or with the encoding already done.
    EXPECT_EQ(podRestClient().checkResourceStatus(server->alice.podUrl + dir + "/" + c.name), ResourceStatus::exist) << c.name;
  }
  // Created by POST, the name travels as the Slug.
  podRestClient().createResource(getFileUrl(dir + "/posted cr\xC3\xA8me.ttl", webId), "<#p> <http://example.org/p> \"p\".",
                                 ResourceContentType::turtleText, {.replaceIfExist = false});

  const ContainerListing listing = podRestClient().getResourcesInContainer(getDirUrl(dir, webId));
  EXPECT_EQ(sorted(listing.files),
            (std::vector<std::string>{"caf%C3%A9.ttl", "my%20notes.ttl", "posted%20cr%C3%A8me.ttl"}));
  EXPECT_EQ(extractResourcePathFromUrl(getDirUrl(dir, webId) + "posted%20cr%C3%A8me.ttl"),
            dir + "/posted cr\xC3\xA8me.ttl");

  for (const auto& c : cases) podRestClient().deleteResource(getFileUrl(dir + "/" + c.name, webId), ResourceContentType::turtleText);
  podRestClient().deleteResource(getFileUrl(dir + "/posted cr\xC3\xA8me.ttl", webId), ResourceContentType::turtleText);
  for (const auto& c : cases)
    EXPECT_EQ(podRestClient().checkResourceStatus(getFileUrl(dir + "/" + c.name, webId)), ResourceStatus::notExist) << c.name;
  EXPECT_TRUE(podRestClient().getResourcesInContainer(getDirUrl(dir, webId)).files.empty());
}

TEST_F(PodRestE2e, AppliesSparqlUpdates) {
  const std::string url = folder("sparql") + "profile.ttl";
  podRestClient().createResource(url, "@prefix ex: <http://example.org/>.\n<#me> ex:name \"Alice\".");
  podRestClient().updateFileByQuery(url, "INSERT DATA { <#me> <http://example.org/city> \"Graz\" . }");
  podRestClient().updateFileByQuery(url, "DELETE DATA { <#me> <http://example.org/name> \"Alice\" . }");
  const std::string body = text(podRestClient().getResource(url));
  EXPECT_NE(body.find("Graz"), std::string::npos) << body;
  EXPECT_EQ(body.find("Alice"), std::string::npos) << body;
  EXPECT_THROW(podRestClient().updateFileByQuery(url, "THIS IS NOT SPARQL"), std::runtime_error);
}

TEST_F(PodRestE2e, StatusOfAnotherUsersResourceIsForbidden) {
  const std::string url = folder("private") + "secret.ttl";
  podRestClient().createResource(url, "<#s> <http://example.org/p> \"s\".");
  PodRestClient asBob(bob, podHttpClient());
  EXPECT_EQ(asBob.checkResourceStatus(url), ResourceStatus::forbidden);
  EXPECT_EQ(asBob.checkResourceStatus(url, {.useHead = true}), ResourceStatus::forbidden);
  EXPECT_EQ(asBob.checkResourceStatus(folder("private") + "missing.ttl"), ResourceStatus::forbidden);
  EXPECT_THROW(asBob.getResource(url), AccessForbiddenException);
  EXPECT_THROW(asBob.createResource(url, "<#x> <http://example.org/p> \"x\"."), AccessForbiddenException);
  EXPECT_THROW(asBob.deleteResource(url, ResourceContentType::any), AccessForbiddenException);
  EXPECT_THROW(asBob.getResourcesInContainer(folder("private")), AccessForbiddenException);
  EXPECT_EQ(text(podRestClient().getResource(url)), "<#s> <http://example.org/p> \"s\".") << "nothing changed";
}

TEST_F(PodRestE2e, AnUnauthenticatedStatusIsUnknownAndAWrongKeyIsRefused) {
  const std::string url = folder("auth") + "a.ttl";
  podRestClient().createResource(url, "<#a> <http://example.org/p> \"a\".");

  // The token is alice's, the proofs come from a key it is not bound to.
  auto wrongKey = std::make_shared<TestDpopKey>();
  PodRestClient withWrongKey(std::make_shared<TestTokenSource>(*aliceToken, wrongKey), podHttpClient());
  EXPECT_EQ(withWrongKey.checkResourceStatus(url), ResourceStatus::unknown) << "401";
  EXPECT_EQ(withWrongKey.checkResourceStatus(url,
                                             {.useHead = true}), ResourceStatus::unknown) << "401 after HEAD and GET";
  EXPECT_THROW(
      {
        try {
          withWrongKey.getResource(url);
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), ("Failed to get resource " + url + " (HTTP 401)").c_str());
          throw;
        }
      },
      std::runtime_error);
  EXPECT_THROW(withWrongKey.createResource(url, "<#x> <http://example.org/p> \"x\"."), std::runtime_error);

  PodRestClient anonymous(std::make_shared<TestTokenSource>("not-a-token", wrongKey), podHttpClient());
  EXPECT_EQ(anonymous.checkResourceStatus(url), ResourceStatus::unknown);
  EXPECT_EQ(text(podRestClient().getResource(url)), "<#a> <http://example.org/p> \"a\".");
}

TEST_F(PodRestE2e, ReplacesAccessControlLists) {
  const std::string url = folder("acl") + "shared.ttl";
  podRestClient().createResource(url, "<#s> <http://example.org/p> \"shared\".");
  const std::string owner = server->alice.webId;
  const std::string publicRead =
      "@prefix acl: <http://www.w3.org/ns/auth/acl#>.\n@prefix foaf: <http://xmlns.com/foaf/0.1/>.\n"
      "<#owner> a acl:Authorization; acl:agent <" + owner + ">; acl:accessTo <shared.ttl>;\n"
      "    acl:mode acl:Read, acl:Write, acl:Control.\n"
      "<#public> a acl:Authorization; acl:agentClass foaf:Agent; acl:accessTo <shared.ttl>; acl:mode acl:Read.\n";
  const std::string ownerOnly =
      "@prefix acl: <http://www.w3.org/ns/auth/acl#>.\n"
      "<#owner> a acl:Authorization; acl:agent <" + owner + ">; acl:accessTo <shared.ttl>;\n"
      "    acl:mode acl:Read, acl:Write, acl:Control.\n";

  PodRestClient asBob(bob, podHttpClient());
  EXPECT_EQ(asBob.checkResourceStatus(url), ResourceStatus::forbidden);
  EXPECT_EQ(podRestClient().updateAclFileContent(url, publicRead), "ok");  // 201
  EXPECT_EQ(asBob.checkResourceStatus(url), ResourceStatus::exist);
  EXPECT_EQ(text(asBob.getResource(url)), "<#s> <http://example.org/p> \"shared\".");
  EXPECT_THROW(asBob.createResource(url, "<#x> <http://example.org/p> \"x\"."), AccessForbiddenException)
      << "read, not write";
  EXPECT_EQ(podRestClient().updateAclFileContent(url, ownerOnly), "ok");  // 205
  EXPECT_EQ(asBob.checkResourceStatus(url), ResourceStatus::forbidden);
  EXPECT_EQ(text(podRestClient().getResource(url + ".acl")).find("foaf:Agent"), std::string::npos);
  EXPECT_THROW(podRestClient().updateAclFileContent(url, "this is not turtle"), std::runtime_error);
}

TEST_F(PodRestE2e, GeneratedAccessListsAreAcceptedAndReadBack) {
  const std::string url = folder("acl-gen") + "note.ttl";
  podRestClient().createResource(url, "<#s> <http://example.org/p> \"note\".");
  AclGrants grants;
  grants.externalWebId = server->alice.webId;
  grants.publicAccess = {AccessMode::read};
  grants.thirdPartyAccess[server->bob.webId] = {AccessMode::read, AccessMode::append};
  EXPECT_EQ(podRestClient().updateAclFileContent(url, genAclTurtle(url, grants)), "ok");

  // The server enforces it: Bob reads, and the owner still controls the list.
  PodRestClient asBob(bob, podHttpClient());
  EXPECT_EQ(asBob.checkResourceStatus(url), ResourceStatus::exist);
  EXPECT_THROW(asBob.createResource(url, "<#x> <http://example.org/p> \"x\"."), AccessForbiddenException);
  EXPECT_EQ(podRestClient().updateAclFileContent(url, genAclTurtle(url, AclGrants{true, {AccessMode::read, AccessMode::write},
                                                                                   {}, {}, {}, {}, server->alice.webId})),
            "ok");
  EXPECT_EQ(asBob.checkResourceStatus(url), ResourceStatus::forbidden);

  // Read back through the REST client: the owner kept Control.
  const PermissionMap permissions = extractAclPerm(readAcl(url, true));
  ASSERT_TRUE(permissions.contains(server->alice.webId));
  const auto& modes = permissions.at(server->alice.webId).permissions;
  EXPECT_NE(std::find(modes.begin(), modes.end(), "Control"), modes.end());
  EXPECT_FALSE(permissions.contains(server->bob.webId));
}

TEST_F(PodRestE2e, TellsWhetherAPodHoldsTheAppsSharedFolder) {
  EXPECT_FALSE(podRestClient().checkPodInitialised(server->bob.webId));
  EXPECT_FALSE(podRestClient().checkPodInitialised(server->alice.webId));
  // Folders are created parents first, as the Pod set-up does.
  podRestClient().createDir(getDirUrl(appDirName(), server->alice.webId));
  podRestClient().createDir(getDirUrl(getSharedDirPath(), server->alice.webId));
  EXPECT_TRUE(podRestClient().checkPodInitialised(server->alice.webId));
}

}  // namespace
}  // namespace nightdial
