// The profile's documents in a real Community Solid Server on loopback, as
// the login side stores them: a public profile is plain Turtle that anyone
// can read; switched to private it is stored encrypted, the folder's list
// loses its public grant and an anonymous read is refused; a second device
// (fresh key state, nothing cached) reads the profile back with the security
// key. tests/e2e/profile.sh starts the server and seeds alice.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/fake/memory_secure_store.h"
#include "platform/net/curl_http_client.h"
#include "platform/net/http_clients.h"
#include "platform/crypto/random.h"
#include "platform/crypto/hex.h"
#include "pod/key_manager.h"
#include "pod/paths.h"
#include "pod/pod_http_client.h"
#include "pod/profile/profile_pod.h"
#include "pod/profile/profile_turtle.h"
#include "pod/rest_client.h"
#include "pod/web_id_source.h"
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

TEST_F(ProfileE2e, PublicIsReadableByAnyonePrivateIsEncryptedAndASecondDeviceReadsItBack) {
  KeyManager::instance().setSecureStore(std::make_shared<MemorySecureStore>());
  KeyManager::instance().clear();
  for (const auto& folder : generateDefaultFolders())
    createResource(getDirUrl(folder), "", ResourceContentType::directory, false);
  KeyManager::instance().initPodKeys("night owl key");

  const std::string png("\x89PNG\r\n\x1a\nnot really a picture", 28);
  ProfilePod::ensureFolder(true);
  ProfilePod::writeDisplayName("Alice Liddell", false);
  ProfilePod::writeAvatar(png, false);

  auto name = anonymousGet(ProfilePod::displayNameUrl());
  ASSERT_EQ(name.status, 200) << text(name.body);
  EXPECT_EQ(extractDisplayName(text(name.body)), "Alice Liddell");
  auto avatar = anonymousGet(ProfilePod::avatarUrl());
  ASSERT_EQ(avatar.status, 200);
  EXPECT_EQ(extractAvatarBytes(text(avatar.body)), png);
  EXPECT_EQ(ProfilePod::detectEncrypted(), false);

  // Private: both documents rewritten encrypted, the folder closed.
  ProfilePod::writeAvatar(png, true);
  ProfilePod::writeDisplayName("Alice Liddell", true);
  ProfilePod::writeFolderAcl(false);
  for (const auto& url : {ProfilePod::displayNameUrl(), ProfilePod::avatarUrl()}) {
    SCOPED_TRACE(url);
    const auto refused = anonymousGet(url);
    EXPECT_TRUE(refused.status == 401 || refused.status == 403) << refused.status;
    EXPECT_EQ(text(getResource(url)).find("Alice"), std::string::npos);
  }
  EXPECT_EQ(ProfilePod::detectEncrypted(), true);

  // A second device: no key held, nothing cached; the security key unlocks it.
  KeyManager::instance().setSecureStore(std::make_shared<MemorySecureStore>());
  KeyManager::instance().clear();
  KeyManager::instance().setSecurityKey("night owl key");
  EXPECT_EQ(ProfilePod::readDisplayName().value, "Alice Liddell");
  EXPECT_EQ(ProfilePod::readAvatar().value, png);

  ProfilePod::deleteAvatar();
  EXPECT_EQ(checkResourceStatus(ProfilePod::avatarUrl()), ResourceStatus::notExist);
  EXPECT_FALSE(ProfilePod::readAvatar().exists);
}

}  // namespace
}  // namespace nightdial
