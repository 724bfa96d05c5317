// A backup of alice's data folder, made with her security key, restored into
// bob's Pod that has a security key of its own, against a real Community
// Solid Server on loopback with the real keyring and key layer.
// tests/e2e/backup.sh starts the server, the keyring and a private TMPDIR.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "platform/crypto/random.h"
#include "platform/keyring/libsecret_secure_store.h"
#include "platform/net/curl_http_client.h"
#include "platform/net/http_clients.h"
#include "auth/session/session_login_backend.h"
#include "pod/backup/backup_exceptions.h"
#include "pod/backup/solid_backup_service.h"
#include "pod/files/chunking.h"
#include "pod/encryption/encryption_status.h"
#include "pod/keys/key_manager.h"
#include "pod/files/large_files.h"
#include "pod/base/paths.h"
#include "pod/base/pod_exceptions.h"
#include "pod/files/pod_files.h"
#include "pod/http/pod_http_client.h"
#include "pod/setup/pod_init.h"
#include "pod/setup/pod_structure.h"
#include "pod/http/rest_client.h"
#include "pod/base/web_id_source.h"
#include "tests/e2e/common/solid_test_server.h"

namespace nightdial::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kPlain = "<#note> <http://example.org/text> \"a plain note of alice\" .";
const std::string kSecretMarker = "alice's secret recipe 7d1f";
const std::string kSecret = "<#s> <http://example.org/text> \"" + kSecretMarker + "\" .";

/// 20 MB of seeded pseudo-random bytes: nine whole chunks and a part.
Bytes largeContent() {
  std::mt19937 prng(20261220);
  Bytes bytes(20'000'000);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(prng());
  return bytes;
}

class BackupE2e : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = new SolidTestServer(SolidTestServer::fromEnvironment());
    CurlHttpClient http;
    auto aliceKey = std::make_shared<TestDpopKey>();
    alice = std::make_shared<TestTokenSource>(fetchAccessToken(http, *server, server->alice, *aliceKey), aliceKey);
    auto bobKey = std::make_shared<TestDpopKey>();
    bob = std::make_shared<TestTokenSource>(fetchAccessToken(http, *server, server->bob, *bobKey), bobKey);
    keyring = std::make_shared<LibsecretSecureStore>();
    setPodHttpTransport(makeHttpClients().shared);
    KeyManager::instance().setSecureStore(keyring);
  }
  static void TearDownTestSuite() {
    KeyManager::instance().clear();
    KeyManager::instance().setSecureStore(nullptr);
    setWebIdProvider({});
    setPodTokenSource(nullptr);
    closePodHttpClient();
    setPodHttpTransport(nullptr);
    delete server;
    alice.reset();
    bob.reset();
    keyring.reset();
  }

  void SetUp() override {
    const auto run = std::chrono::steady_clock::now().time_since_epoch().count() % 1000000007;
    setAppDirName("nd-backup-" + std::to_string(run));
  }

  /// As after a login of `user` on this device: its WebID and tokens, no
  /// key state held.
  static void logInAs(const TestUser& user, std::shared_ptr<TestTokenSource> tokens) {
    KeyManager::instance().clear();
    const std::string webId = user.webId;
    setWebIdProvider([webId] { return std::optional<std::string>(webId); });
    setPodTokenSource(std::move(tokens));
  }

  /// The app folder set up in the current user's Pod with `securityKey`.
  static void setUpPod(const std::string& securityKey) {
    const PodStructureCheck fresh = initialStructureTest(generateDefaultFolders(), generateDefaultFiles());
    initPod(securityKey, fresh.folders, fresh.files, *keyring);
    ASSERT_TRUE(initialStructureTest(generateDefaultFolders(), generateDefaultFiles()).allPresent);
  }

  static std::string dataUrl(const std::string& path) { return getFileUrl(getDataDirPath() + "/" + path); }

  /// Every file under the current user's data folder, walked through the
  /// server's container listings (chunk folders included), with its bytes
  /// as stored: an import that deleted, added or rewrote anything (a new IV
  /// too) shows here.
  static std::map<std::string, std::string> dataFolderSnapshot() {
    std::map<std::string, std::string> files;
    std::vector<std::string> pending{getDirUrl(getDataDirPath())};
    while (!pending.empty()) {
      const std::string folder = pending.back();
      pending.pop_back();
      const ContainerListing listing = podRestClient().getResourcesInContainer(folder);
      for (const auto& name : listing.subDirs) pending.push_back(folder + name + "/");
      for (const auto& name : listing.files) {
        const HttpBody body = podRestClient().getResource(folder + name);
        files[folder + name] = std::string(body.begin(), body.end());
      }
    }
    return files;
  }

  /// The login side as the backup dialog reaches it.
  static SessionLoginBackend loginSide() {
    LoginBackendServices services;
    services.openUrl = [](const std::string&) { return false; };
    services.bringWindowToFront = [] {};
    return SessionLoginBackend(keyring, makeHttpClients().shared, services);
  }

  /// The body of a GET with `tokens`, as the server stores it.
  static std::string rawGet(PodTokenSource& tokens, const std::string& url) {
    CurlHttpClient http;
    HttpRequest request;
    request.method = "GET";
    request.url = url;
    const RequestTokens t = tokens.tokensFor(url, "GET");
    request.headers.set("Authorization", "DPoP " + t.accessToken);
    request.headers.set("DPoP", t.dpopProof);
    const HttpResponse response = http.send(request);
    EXPECT_EQ(response.status, 200) << url;
    return std::string(response.body.begin(), response.body.end());
  }

  static SolidTestServer* server;
  static std::shared_ptr<TestTokenSource> alice;
  static std::shared_ptr<TestTokenSource> bob;
  static std::shared_ptr<SecureStore> keyring;
};

SolidTestServer* BackupE2e::server = nullptr;
std::shared_ptr<TestTokenSource> BackupE2e::alice;
std::shared_ptr<TestTokenSource> BackupE2e::bob;
std::shared_ptr<SecureStore> BackupE2e::keyring;

TEST_F(BackupE2e, AlicesBackupReplacesBobsDataFolderUnderBobsOwnKey) {
  const std::string aliceKey = "alice key " + randomUuidV4();
  const std::string bobKey = "bob key " + randomUuidV4();
  recordSecret(aliceKey);
  recordSecret(bobKey);
  const Bytes large = largeContent();
  const fs::path tmp = fs::temp_directory_path();
  {
    std::ofstream out(tmp / "large-source.bin", std::ios::binary);
    out.write(reinterpret_cast<const char*>(large.data()), static_cast<std::streamsize>(large.size()));
  }

  // Alice's data folder: a plain file in a sub-folder, an encrypted file
  // and a large encrypted file of ten chunks.
  logInAs(server->alice, alice);
  setUpPod(aliceKey);
  writePod("notes/plain.ttl", kPlain);
  writePod("secret.ttl", kSecret, {.encrypted = true});
  podRestClient().createDir(getDirUrl(getDataDirPath() + "/media"));
  writeLargeFile(true, tmp / "large-source.bin", "media/big.bin");
  fs::remove(tmp / "large-source.bin");

  EXPECT_THROW(SolidBackupService::exportBackup("not alice's key"), SecurityKeyVerificationException);
  const SolidBackupExport exported = SolidBackupService::exportBackup(aliceKey);
  EXPECT_EQ(exported.fileCount, 3u);
  EXPECT_EQ(exported.fileName.rfind(SolidBackupService::currentAppId(), 0), 0u) << exported.fileName;
  const std::string exportedText(exported.bytes.begin(), exported.bytes.end());
  EXPECT_EQ(exportedText.find(kSecretMarker), std::string::npos);
  EXPECT_EQ(exportedText.find("a plain note of alice"), std::string::npos);

  // Bob's Pod has the same app with another key, a file the backup lacks
  // and an older version of one it holds.
  logInAs(server->bob, bob);
  setUpPod(bobKey);
  writePod("only-bob.ttl", "<#b> <http://example.org/text> \"bob's own\" .");
  writePod("secret.ttl", "<#s> <http://example.org/text> \"bob's old version\" .", {.encrypted = true});
  ASSERT_EQ(podRestClient().checkResourceStatus(dataUrl("only-bob.ttl")), ResourceStatus::exist);

  const SolidBackupHeader header = SolidBackupService::inspect(exported.bytes);
  EXPECT_TRUE(SolidBackupService::isSameApplication(header));
  EXPECT_EQ(header.fileCount, 3u);
  EXPECT_TRUE(SolidBackupService::verifyOriginalKey(header, aliceKey));
  EXPECT_FALSE(SolidBackupService::verifyOriginalKey(header, bobKey));

  // Keys that do not verify change nothing in bob's Pod: refused through
  // the call the dialog makes, the original key checked first.
  {
    const std::map<std::string, std::string> before = dataFolderSnapshot();
    ASSERT_EQ(before.count(dataUrl("only-bob.ttl")), 1u);
    SessionLoginBackend backend = loginSide();
    const BackupImportOutcome wrongOriginal = backend.importBackup(exported.bytes, bobKey, bobKey, {});
    EXPECT_EQ(wrongOriginal.failure.kind, BackupFailureKind::wrongKey);
    EXPECT_EQ(wrongOriginal.failure.message, "The original security key does not match this backup.");
    EXPECT_EQ(dataFolderSnapshot(), before);
    const BackupImportOutcome wrongCurrent = backend.importBackup(exported.bytes, aliceKey, aliceKey, {});
    EXPECT_EQ(wrongCurrent.failure.kind, BackupFailureKind::wrongKey);
    EXPECT_EQ(wrongCurrent.failure.message, "Unable to verify the security key");
    EXPECT_EQ(dataFolderSnapshot(), before);
    EXPECT_EQ(wrongOriginal.restored + wrongCurrent.restored, 0u);
  }

  std::size_t lastDone = 0;
  const SolidBackupImport imported =
      SolidBackupService::importBackup(bobKey, header, aliceKey, [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(total, 3u);
        lastDone = done;
      });
  EXPECT_EQ(imported.restored, 3u);
  EXPECT_EQ(imported.skipped, 0u);
  EXPECT_TRUE(imported.failures.empty()) << imported.failures.begin()->first << ": "
                                         << imported.failures.begin()->second;
  EXPECT_EQ(lastDone, 3u);

  // Read back as bob on a fresh key state, through bob's key only.
  KeyManager::instance().clear();
  ASSERT_NO_THROW(KeyManager::instance().setSecurityKey(bobKey));
  EXPECT_EQ(readPod("notes/plain.ttl"), kPlain);
  EXPECT_EQ(readPod("secret.ttl"), kSecret);
  EXPECT_TRUE(isFileEncrypted("secret.ttl"));
  EXPECT_FALSE(isFileEncrypted("notes/plain.ttl"));
  EXPECT_EQ(readLargeFileAsBytes("media/big.bin"), large);
  EXPECT_EQ(rawGet(*bob, dataUrl("secret.ttl")).find(kSecretMarker), std::string::npos);
  EXPECT_NE(rawGet(*bob, dataUrl("notes/plain.ttl")).find("a plain note of alice"), std::string::npos);

  EXPECT_EQ(podRestClient().checkResourceStatus(dataUrl("only-bob.ttl")), ResourceStatus::notExist);
  EXPECT_TRUE(fs::is_empty(tmp)) << "left in " << tmp << ": " << fs::directory_iterator(tmp)->path();

  // Alice's Pod is as it was.
  logInAs(server->alice, alice);
  ASSERT_NO_THROW(KeyManager::instance().setSecurityKey(aliceKey));
  EXPECT_EQ(readPod("secret.ttl"), kSecret);
  EXPECT_THROW(readPod("only-bob.ttl"), std::exception);
}

TEST_F(BackupE2e, ABackupOfAnotherAppIsRefusedBeforeAnyKeyIsAskedAndChangesNothing) {
  const std::string aliceKey = "alice key " + randomUuidV4();
  const std::string bobKey = "bob key " + randomUuidV4();
  recordSecret(aliceKey);
  recordSecret(bobKey);
  const std::string ourApp = getDataDirPath().substr(0, getDataDirPath().find('/'));
  const std::string otherApp = ourApp + "-other";

  // Alice's backup made by another app of the family.
  setAppDirName(otherApp);
  logInAs(server->alice, alice);
  setUpPod(aliceKey);
  writePod("other.ttl", kPlain);
  const SolidBackupExport exported = SolidBackupService::exportBackup(aliceKey);

  setAppDirName(ourApp);
  logInAs(server->bob, bob);
  setUpPod(bobKey);
  writePod("only-bob.ttl", "<#b> <http://example.org/text> \"bob's own\" .");
  const std::map<std::string, std::string> before = dataFolderSnapshot();

  // The dialog inspects the file first and asks for keys only when it is
  // this app's: the header read here is what tells it not to.
  SessionLoginBackend backend = loginSide();
  const BackupInspectOutcome inspected = backend.inspectBackup(exported.bytes);
  ASSERT_TRUE(inspected.failure.ok()) << inspected.failure.message;
  EXPECT_FALSE(inspected.sameApplication);
  EXPECT_EQ(inspected.appId, otherApp);
  EXPECT_EQ(inspected.fileCount, 1u);

  // Even an import with the right keys is refused on the app id alone.
  const BackupImportOutcome imported = backend.importBackup(exported.bytes, bobKey, aliceKey, {});
  EXPECT_EQ(imported.failure.kind, BackupFailureKind::appMismatch);
  EXPECT_EQ(imported.failure.backupAppId, otherApp);
  EXPECT_EQ(imported.restored, 0u);
  EXPECT_EQ(dataFolderSnapshot(), before);
  EXPECT_EQ(podRestClient().checkResourceStatus(dataUrl("other.ttl")), ResourceStatus::notExist);
}

}  // namespace
}  // namespace nightdial::e2e
