// The profile's documents in a real Community Solid Server on loopback, as
// the login side stores them: saved private they are stored encrypted, the
// folder's list grants nobody but the owner and an anonymous read is
// refused; switched to public they are plain Turtle that anyone can read; a
// fresh start (fresh key state, nothing cached) reads the profile back, the
// private one with the security key. tests/e2e/profile.sh starts the server and seeds alice.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "platform/fake/memory_secure_store.h"
#include "platform/net/curl_http_client.h"
#include "platform/net/http_clients.h"
#include "platform/crypto/random.h"
#include "platform/crypto/hex.h"
#include "pod/acl/acl.h"
#include "pod/encryption/encryption_status.h"
#include "pod/keys/key_manager.h"
#include "pod/base/paths.h"
#include "pod/http/pod_http_client.h"
#include "pod/profile/profile_pod.h"
#include "pod/profile/profile_turtle.h"
#include "pod/http/rest_client.h"
#include "pod/rdf/turtle_reader.h"
#include "pod/base/web_id_source.h"
#include "tests/e2e/common/solid_test_server.h"

namespace nightdial {
namespace {

using e2e::SolidTestServer;
using e2e::TestDpopKey;
using e2e::TestTokenSource;

/// A GET without any token, as a stranger's browser sends it.
HttpResponse anonymousGet(const std::string& url) {
  CurlHttpClient http;
  HttpRequest request;
  request.method = "GET";
  request.url = url;
  return http.send(request);
}

std::string text(const HttpBody& body) { return std::string(body.begin(), body.end()); }

class ProfileE2e : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = new SolidTestServer(SolidTestServer::fromEnvironment());
    CurlHttpClient http;
    auto key = std::make_shared<TestDpopKey>();
    tokens = std::make_shared<TestTokenSource>(e2e::fetchAccessToken(http, *server, server->alice, *key), key);
    // An app folder of its own, so the run starts from a Pod without one.
    setAppDirName("e2e-profile-" + toHex(randomBytes(4)));
    setPodHttpTransport(makeHttpClients().shared);
    setPodTokenSource(tokens);
    const std::string id = server->alice.webId;
    setWebIdProvider([id] { return std::optional<std::string>(id); });
  }
  static void TearDownTestSuite() {
    KeyManager::instance().clear();
    KeyManager::instance().setSecureStore(nullptr);
    setWebIdProvider({});
    setPodTokenSource(nullptr);
    closePodHttpClient();
    setPodHttpTransport(nullptr);
    delete server;
    tokens.reset();
  }

  static SolidTestServer* server;
  static std::shared_ptr<TestTokenSource> tokens;
};

SolidTestServer* ProfileE2e::server = nullptr;
std::shared_ptr<TestTokenSource> ProfileE2e::tokens;

/// The agent classes the profile folder's access list grants anything to.
std::set<std::string> grantedAgentClasses() {
  std::set<std::string> classes;
  const std::string acl = text(podRestClient().getResource(ProfilePod::folderUrl() + ".acl"));
  for (const auto& [subject, predicates] : parseTTLMap(acl)) {
    const auto agentClass = predicates.find("http://www.w3.org/ns/auth/acl#agentClass");
    if (agentClass != predicates.end()) classes.insert(agentClass->second.begin(), agentClass->second.end());
  }
  return classes;
}

/// As at a start of the app on another device: no key held, nothing cached.
void freshStart() {
  KeyManager::instance().setSecureStore(std::make_shared<MemorySecureStore>());
  KeyManager::instance().clear();
}

TEST_F(ProfileE2e, SavedPrivateThenSwitchedPublicThenReadBackOnAFreshStart) {
  KeyManager::instance().setSecureStore(std::make_shared<MemorySecureStore>());
  KeyManager::instance().clear();
  for (const auto& folder : generateDefaultFolders())
    podRestClient().createResource(getDirUrl(folder), "", ResourceContentType::directory, {.isFile = false});
  KeyManager::instance().initPodKeys("night owl key");

  const std::string png("\x89PNG\r\n\x1a\nnot really a picture", 28);
  const std::set<std::string> noGrant;
  const std::set<std::string> publicGrant{publicAgentClass()};

  // Saved private first, in the order the profile service writes it: the
  // documents encrypted, the folder's list for the owner only.
  ProfilePod::ensureFolder(false);
  ProfilePod::writeAvatar(png, true);
  ProfilePod::writeDisplayName("Alice Liddell", true);
  ProfilePod::writeFolderAcl(false);
  EXPECT_EQ(grantedAgentClasses(), noGrant);
  for (const auto& url : {ProfilePod::displayNameUrl(), ProfilePod::avatarUrl(), ProfilePod::folderUrl()}) {
    SCOPED_TRACE(url);
    const auto refused = anonymousGet(url);
    EXPECT_TRUE(refused.status == 401 || refused.status == 403) << refused.status;
  }
  for (const auto& url : {ProfilePod::displayNameUrl(), ProfilePod::avatarUrl()}) {
    SCOPED_TRACE(url);
    const std::string stored = text(podRestClient().getResource(url));
    EXPECT_EQ(stored.find("Alice"), std::string::npos);
    EXPECT_EQ(stored.find("not really a picture"), std::string::npos);
    EXPECT_TRUE(isContentEncrypted(stored, url)) << stored;
  }
  EXPECT_EQ(ProfilePod::detectEncrypted(), true);
  EXPECT_EQ(ProfilePod::readDisplayName().value, "Alice Liddell");

  // Switched to public: both documents rewritten as plain Turtle and the
  // folder opened for reading by anyone.
  ProfilePod::writeAvatar(png, false);
  ProfilePod::writeDisplayName("Alice Liddell", false);
  ProfilePod::writeFolderAcl(true);
  EXPECT_EQ(grantedAgentClasses(), publicGrant);
  auto name = anonymousGet(ProfilePod::displayNameUrl());
  ASSERT_EQ(name.status, 200) << text(name.body);
  EXPECT_FALSE(isContentEncrypted(text(name.body), ProfilePod::displayNameUrl()));
  EXPECT_NO_THROW(parseTTLMap(text(name.body)));
  EXPECT_EQ(extractDisplayName(text(name.body)), "Alice Liddell");
  auto avatar = anonymousGet(ProfilePod::avatarUrl());
  ASSERT_EQ(avatar.status, 200);
  EXPECT_EQ(extractAvatarBytes(text(avatar.body)), png);
  EXPECT_EQ(ProfilePod::detectEncrypted(), false);

  // A fresh start reads the public profile back without the security key.
  freshStart();
  EXPECT_EQ(ProfilePod::detectEncrypted(), false);
  EXPECT_EQ(ProfilePod::readDisplayName().value, "Alice Liddell");
  EXPECT_EQ(ProfilePod::readAvatar().value, png);

  // Private again; another fresh start needs the security key to read it.
  KeyManager::instance().setSecurityKey("night owl key");
  ProfilePod::writeAvatar(png, true);
  ProfilePod::writeDisplayName("Alice Liddell", true);
  ProfilePod::writeFolderAcl(false);
  EXPECT_EQ(grantedAgentClasses(), noGrant);
  freshStart();
  KeyManager::instance().setSecurityKey("night owl key");
  EXPECT_EQ(ProfilePod::detectEncrypted(), true);
  EXPECT_EQ(ProfilePod::readDisplayName().value, "Alice Liddell");
  EXPECT_EQ(ProfilePod::readAvatar().value, png);

  ProfilePod::deleteAvatar();
  EXPECT_EQ(podRestClient().checkResourceStatus(ProfilePod::avatarUrl()), ResourceStatus::notExist);
  EXPECT_FALSE(ProfilePod::readAvatar().exists);
}

TEST_F(ProfileE2e, AnEncryptedProfileIsNeverPublishedAsPublic) {
  setAppDirName("e2e-profile-public-" + toHex(randomBytes(4)));
  freshStart();
  for (const auto& folder : generateDefaultFolders())
    podRestClient().createResource(getDirUrl(folder), "", ResourceContentType::directory, {.isFile = false});
  KeyManager::instance().initPodKeys("night owl key");
  ProfilePod::ensureFolder(false);
  ProfilePod::writeDisplayName("Alice Liddell", true);

  // The security key card cancelled: the name cannot be read, and Public
  // comes down to the folder's list alone.
  freshStart();
  EXPECT_ANY_THROW(ProfilePod::writeFolderAcl(true));
  EXPECT_EQ(grantedAgentClasses(), std::set<std::string>());
  const auto refused = anonymousGet(ProfilePod::displayNameUrl());
  EXPECT_TRUE(refused.status == 401 || refused.status == 403) << refused.status << " " << text(refused.body);

  // With the key, the name is published in plain.
  KeyManager::instance().setSecurityKey("night owl key");
  ProfilePod::writeFolderAcl(true);
  const auto name = anonymousGet(ProfilePod::displayNameUrl());
  ASSERT_EQ(name.status, 200);
  EXPECT_FALSE(isContentEncrypted(text(name.body), ProfilePod::displayNameUrl())) << text(name.body);
  EXPECT_EQ(extractDisplayName(text(name.body)), "Alice Liddell");
}

}  // namespace
}  // namespace nightdial
