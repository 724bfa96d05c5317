// The SPARQL updates of share revocation and a revocation itself against a
// real Community Solid Server on loopback. tests/e2e/revoke.sh starts the
// server and seeds the users alice and bob.

#include <gtest/gtest.h>

#include "platform/net/curl_http_client.h"
#include "platform/net/http_clients.h"
#include "pod/acl/acl.h"
#include "pod/acl/acl_reader.h"
#include "pod/base/paths.h"
#include "pod/base/pod_exceptions.h"
#include "pod/http/pod_http_client.h"
#include "pod/http/rest_client.h"
#include "pod/acl/revoke_permission.h"
#include "pod/acl/revoke_shared_keys.h"
#include "pod/rdf/sparql_update.h"
#include "pod/rdf/turtle_reader.h"
#include "pod/rdf/vocabulary.h"
#include "pod/base/web_id_source.h"
#include "tests/e2e/common/solid_test_server.h"

namespace nightdial {
namespace {

using e2e::SolidTestServer;
using e2e::TestDpopKey;
using e2e::TestTokenSource;

std::string text(const HttpBody& body) { return std::string(body.begin(), body.end()); }

// The process-wide Pod client acts as alice throughout; bob's token source is only handed to a
// separate client where a test needs his view. Server and tokens are created once and shared by
// the tests.
class RevokeE2e : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = new SolidTestServer(SolidTestServer::fromEnvironment());
    CurlHttpClient http;
    auto aliceKey = std::make_shared<TestDpopKey>();
    alice = std::make_shared<TestTokenSource>(e2e::fetchAccessToken(http, *server, server->alice, *aliceKey), aliceKey);
    auto bobKey = std::make_shared<TestDpopKey>();
    bob = std::make_shared<TestTokenSource>(e2e::fetchAccessToken(http, *server, server->bob, *bobKey), bobKey);
    setAppDirName("nightdial");
    setPodHttpTransport(makeHttpClients().shared);
    // The provider captures a copy of the WebID, so it does not depend on the server object that
    // teardown deletes.
    const std::string id = server->alice.webId;
    setWebIdProvider([id] { return std::optional<std::string>(id); });
  }
  static void TearDownTestSuite() {
    // The process-wide settings are unhooked before the objects behind them are released, so
    // nothing set here stays behind for later code.
    setWebIdProvider({});
    setPodTokenSource(nullptr);
    closePodHttpClient();
    setPodHttpTransport(nullptr);
    delete server;
    alice.reset();
    bob.reset();
  }
  void SetUp() override { setPodTokenSource(alice); }

  // Gives each test a container of its own in alice's Pod: "revoke" becomes "e2e-revoke/" below
  // the Pod's URL. The closing slash lets callers append a file name directly.
  std::string folder(const std::string& name) const { return server->alice.podUrl + "e2e-" + name + "/"; }

  static SolidTestServer* server;
  static std::shared_ptr<TestTokenSource> alice;
  static std::shared_ptr<TestTokenSource> bob;
};

SolidTestServer* RevokeE2e::server = nullptr;
std::shared_ptr<TestTokenSource> RevokeE2e::alice;
std::shared_ptr<TestTokenSource> RevokeE2e::bob;

TEST_F(RevokeE2e, ServerStoresHostileLiteralsAsOneValueAndRemovesThemAgain) {
  const std::string url = folder("sparql") + "doc.ttl";
  podRestClient().createResource(url, "<" + url + "#x> <http://example.org/p> \"seed\" .");
  const std::string hostile = "quote \" backslash \\ line\nbreak } brace > angle\r\n\" . <#y> <#z> \"w";
  const SparqlTriple triple{SparqlTerm::iri(url + "#x"), SparqlTerm::iri("http://example.org/q"),
                            SparqlTerm::literal(hostile)};

  podRestClient().updateFileByQuery(url, sparqlInsertData({triple}));
  ParsedMap map = turtleToTripleMap(text(podRestClient().getResource(url)), url);
  ASSERT_EQ(map.size(), 1u) << text(podRestClient().getResource(url));
  EXPECT_EQ(*map.find(url + "#x")->find("http://example.org/q"), std::vector<std::string>{hostile});
  EXPECT_EQ(*map.find(url + "#x")->find("http://example.org/p"), std::vector<std::string>{"seed"});

  podRestClient().updateFileByQuery(url, sparqlDeleteData({triple}));
  map = turtleToTripleMap(text(podRestClient().getResource(url)), url);
  EXPECT_FALSE(map.find(url + "#x")->contains("http://example.org/q"));
}

TEST_F(RevokeE2e, ClassKeyRemovalTakesOnlyTheResourcesKeys) {
  const std::string keys = folder("classkeys") + "public-ind-keys.ttl";
  const std::string doc = folder("classkeys") + "doc.ttl";
  const std::string other = folder("classkeys") + "other.ttl";
  const std::string predicate = getPredicateUrl(vocab::term::encryptionKey);
  podRestClient().createResource(keys, "<" + doc + "> <" + predicate + "> \"k1\", \"k2\" .\n<" + other + "> <" + predicate +
                                           "> \"k3\" .");
  podRestClient().updateFileByQuery(keys, classKeyRemovalUpdate(doc));
  const ParsedMap map = turtleToTripleMap(text(podRestClient().getResource(keys)), keys);
  EXPECT_FALSE(map.contains(doc));
  EXPECT_EQ(*map.find(other)->find(predicate), std::vector<std::string>{"k3"});
}

TEST_F(RevokeE2e, RevokingAllRecipientsShutsBobOutAndLogsTheRevocation) {
  const std::string url = folder("revoke") + "note.ttl";
  podRestClient().createResource(url, "<#a> <http://example.org/p> \"shared note\" .");
  AclGrants grants;
  grants.externalWebId = server->alice.webId;
  grants.thirdPartyAccess[server->bob.webId] = {AccessMode::read};
  podRestClient().updateAclFileContent(url, genAclTurtle(url, grants));
  PodRestClient asBob(bob, podHttpClient());
  ASSERT_EQ(text(asBob.getResource(url)).find("shared note") != std::string::npos, true);

  DocumentKeySource noKeys{[](const std::string&) { return std::optional<SecureBuffer>(); },
                           [](const std::string&) { return std::optional<SecureBuffer>(); }};
  EXPECT_EQ(revokePermissionToRecipients(url, true, true, noKeys), SolidFunctionCallStatus::success);

  EXPECT_THROW(asBob.getResource(url), AccessForbiddenException);
  const PermissionMap now = readPermission(url, true, true);
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now.find(server->alice.webId)->permissions, (std::vector<std::string>{"Read", "Write", "Control"}));
  const std::string log = text(podRestClient().getResource(getFileUrl(getPermLogFilePath(), server->alice.webId)));
  EXPECT_NE(log.find(url + ";" + server->alice.webId + ";revoke;" + server->alice.webId + ";" + server->bob.webId +
                     ";read>"),
            std::string::npos)
      << log;
}

}  // namespace
}  // namespace nightdial
