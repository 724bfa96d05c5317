// Export and import of the data folder against a small in-memory Pod with
// the real key layer: the round trip into a Pod with another security key,
// the checks that come before anything changes, and hostile entries that
// must never be written.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <optional>
#include <set>

#include "platform/crypto/base64.h"
#include "pod/backup/backup_exceptions.h"
#include "pod/backup/backup_format.h"
#include "pod/backup/solid_backup_service.h"
#include "pod/encryption/encryption_status.h"
#include "pod/keys/key_manager.h"
#include "pod/files/large_files.h"
#include "pod/base/paths.h"
#include "pod/base/pod_exceptions.h"
#include "pod/files/pod_files.h"
#include "pod/rdf/vocabulary.h"
#include "tests/support/captured_log.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/pod/memory_pod.h"
#include "tests/unit/pod/scoped_key_store.h"

namespace nightdial {
namespace {

const std::string& logFile = test::captureLogInFile("nightdial-backup-service-test-");

Bytes pattern(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 31 + i / 997) & 0xff);
  return bytes;
}

std::string data(const std::string& path) { return "nightdial/data/" + path; }

std::string thrownMessage(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const PodException& e) {
    return e.typeName() + ": " + e.message();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "<nothing thrown>";
}

class BackupServiceTest : public ::testing::Test {
 protected:
  BackupServiceTest() { pod.emplace(); }

  /// Requests that change the Pod.
  std::vector<std::string> changes() {
    std::vector<std::string> found;
    for (const auto& r : pod->requests())
      if (!r.starts_with("GET ") && !r.starts_with("HEAD ")) found.push_back(r);
    return found;
  }
  /// Whatever is left in the temporary directory.
  std::vector<std::string> leftInTemp() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(tmp.path()))
      names.push_back(entry.path().filename().string());
    return names;
  }
  void writeLocal(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  test::TempDir local;
  test::TempDir tmp;
  test::ScopedEnv tmpdir{"TMPDIR", tmp.path().string()};
  std::optional<testing::MemoryPod> pod;
  test::ScopedKeyStore keyState;
};

TEST_F(BackupServiceTest, AnExportRestoresIntoAPodWithAnotherKeyWithItsContentsAndEncryption) {
  KeyManager::instance().initPodKeys("alice key");
  const std::string turtle = "<#it> <http://purl.org/dc/terms/title> \"secret caf\xc3\xa9\" .";
  writePod("notes/secret.ttl", turtle, {.encrypted = true});
  writePod("plain.txt", "hello\n");
  const Bytes large = pattern(5 * 1024 * 1024 + 17);
  writeLocal(local / "clip.bin", large);
  writeLargeFile(true, local / "clip.bin", "media/clip.bin");
  pod->put(data("notes/secret.ttl.meta"), "<> <#x> <#y> .");
  pod->put(data("old.txt.acl"), "# a list whose file is gone");

  std::vector<std::pair<std::size_t, std::size_t>> progress;
  const SolidBackupExport exported =
      SolidBackupService::exportBackup("alice key", [&](std::size_t d, std::size_t t) { progress.emplace_back(d, t); });
  EXPECT_EQ(exported.fileCount, 3u);
  EXPECT_TRUE(exported.fileName.starts_with("nightdial_backup_")) << exported.fileName;
  EXPECT_TRUE(exported.fileName.ends_with(".solidbak")) << exported.fileName;
  EXPECT_EQ(progress.back(), (std::pair<std::size_t, std::size_t>{3, 3}));
  EXPECT_EQ(test::readCapturedLog(logFile).find("skipping"), std::string::npos);

  const SolidBackupHeader header = SolidBackupService::inspect(exported.bytes);
  EXPECT_EQ(header.fileCount, 3u);
  EXPECT_TRUE(SolidBackupService::isSameApplication(header));
  EXPECT_TRUE(SolidBackupService::verifyOriginalKey(header, "alice key"));
  EXPECT_FALSE(SolidBackupService::verifyOriginalKey(header, "bob key"));
  std::set<std::string> paths;
  for (const auto& parsed : decryptBackupPayload(header, "alice key")) paths.insert(parsed.entry.path);
  EXPECT_EQ(paths, (std::set<std::string>{"notes/secret.ttl", "plain.txt", "media/clip.bin"}));

  // A second Pod with its own security key and a file the backup lacks.
  pod.reset();
  KeyManager::instance().clear();
  pod.emplace();
  KeyManager::instance().initPodKeys("bob key");
  writePod("stale.txt", "old");
  writePod("plain.txt", "to be replaced");

  const SolidBackupImport imported = SolidBackupService::importBackup("bob key", header, "alice key");
  EXPECT_EQ(imported.restored, 3u);
  EXPECT_TRUE(imported.failures.empty());
  EXPECT_FALSE(pod->document(data("stale.txt")));
  EXPECT_EQ(readPod("plain.txt"), "hello\n");
  EXPECT_FALSE(isFileEncrypted("plain.txt"));
  EXPECT_EQ(readPod("notes/secret.ttl"), turtle);
  EXPECT_TRUE(isFileEncrypted("notes/secret.ttl"));
  EXPECT_EQ(pod->document(data("notes/secret.ttl"))->find("caf"), std::string::npos);
  EXPECT_EQ(readLargeFileAsBytes("media/clip.bin"), large);
  EXPECT_TRUE(leftInTemp().empty());

  // Importing the same backup again replaces the large file in place.
  const SolidBackupImport again = SolidBackupService::importBackup("bob key", header, "alice key");
  EXPECT_EQ(again.restored, 3u);
  for (const auto& [path, error] : again.failures) ADD_FAILURE() << path << ": " << error;
  EXPECT_EQ(readLargeFileAsBytes("media/clip.bin"), large);
  EXPECT_TRUE(leftInTemp().empty());
}

TEST_F(BackupServiceTest, ALargeFileComesBackAsEncryptedAsItWas) {
  KeyManager::instance().initPodKeys("alice key");
  const Bytes plain = pattern(3 * 1024 * 1024 + 5);
  const Bytes secret = pattern(1024 * 1024 + 3);
  writeLocal(local / "plain.bin", plain);
  writeLocal(local / "secret.bin", secret);
  writeLargeFile(false, local / "plain.bin", "media/plain.bin");
  writeLargeFile(true, local / "secret.bin", "media/secret.bin");
  const SolidBackupHeader header = SolidBackupService::inspect(SolidBackupService::exportBackup("alice key").bytes);
  std::map<std::string, bool> encrypted;
  for (const auto& parsed : decryptBackupPayload(header, "alice key"))
    encrypted[parsed.entry.path] = parsed.entry.encrypted;
  EXPECT_EQ(encrypted, (std::map<std::string, bool>{{"media/plain.bin", false}, {"media/secret.bin", true}}));

  pod.reset();
  KeyManager::instance().clear();
  pod.emplace();
  KeyManager::instance().initPodKeys("bob key");
  const SolidBackupImport imported = SolidBackupService::importBackup("bob key", header, "alice key");
  EXPECT_EQ(imported.restored, 2u);
  EXPECT_EQ(readLargeFileAsBytes("media/plain.bin"), plain);
  EXPECT_EQ(readLargeFileAsBytes("media/secret.bin"), secret);
  // Stored as they were: the plain chunks as the bytes themselves.
  const auto chunk = pod->document(data("media/.plain.bin.chunks/0.bin"));
  ASSERT_TRUE(chunk);
  EXPECT_TRUE(Bytes(chunk->begin(), chunk->end()) == Bytes(plain.begin(), plain.begin() + 2 * 1024 * 1024));
  EXPECT_FALSE(isFileEncrypted("media/plain.bin.ttl"));
  EXPECT_TRUE(isFileEncrypted("media/secret.bin.ttl"));
}

TEST_F(BackupServiceTest, ARestoreDeletesNothingALargeFilesMetadataNamesBesideItsChunks) {
  KeyManager::instance().initPodKeys("alice key");
  const SolidBackupHeader header = SolidBackupService::inspect(buildBackupFile(
      {{"good.txt", "fine", false, false}}, "alice key", "nightdial", "u", "2026-01-05T09:30:00.000Z"));
  // A large file the backup lacks, whose metadata the Pod has changed to
  // name the key file and the WebID card as chunks.
  writeLocal(local / "clip.bin", pattern(3 * 1024 * 1024));
  writeLargeFile(false, local / "clip.bin", "media/clip.bin");
  pod->put("profile/card", "<#me> a <http://xmlns.com/foaf/0.1/Person> .");
  const std::string keyFile = "nightdial/encryption/enc-keys.ttl";
  const std::string keys = *pod->document(keyFile);
  const std::string meta = pod->url(data("media/clip.bin.ttl"));
  const std::string chunks = "<" + pod->url("profile/card") + ">, <" + pod->url(keyFile) + ">";
  pod->put(data("media/clip.bin.ttl"), "<" + meta + "> <" + qelPredicateUrl(QELPredicate::dataSize) + "> 3145728 .\n<" +
                                           meta + "> <" + qelPredicateUrl(QELPredicate::dataChunk) + "> " + chunks +
                                           " .\n");
  pod->forgetRequests();

  const SolidBackupImport imported = SolidBackupService::importBackup("alice key", header, "alice key");
  EXPECT_EQ(imported.restored, 1u);
  EXPECT_EQ(pod->document(keyFile), keys);
  EXPECT_TRUE(pod->document("profile/card"));
  for (const auto& change : changes()) {
    EXPECT_EQ(change.find("enc-keys.ttl"), std::string::npos) << change;
    EXPECT_EQ(change.find("/profile/"), std::string::npos) << change;
  }
  EXPECT_NE(test::readCapturedLog(logFile).find("[SolidBackupService] could not remove \"media/clip.bin\": "),
            std::string::npos);
}

TEST_F(BackupServiceTest, NothingChangesWhenTheLoginAppOrAKeyIsWrong) {
  KeyManager::instance().initPodKeys("alice key");
  writePod("keep.txt", "keep me");
  const SolidBackupHeader header = SolidBackupService::inspect(SolidBackupService::exportBackup("alice key").bytes);
  const SolidBackupHeader other = SolidBackupService::inspect(
      buildBackupFile({}, "alice key", "otherapp", "https://x/otherapp/data/", "2026-01-05T09:30:00.000Z"));
  EXPECT_FALSE(SolidBackupService::isSameApplication(other));
  SolidBackupHeader noApp = header;
  noApp.appId.clear();
  EXPECT_FALSE(SolidBackupService::isSameApplication(noApp));
  pod->forgetRequests();

  EXPECT_EQ(thrownMessage([&] { SolidBackupService::importBackup("alice key", other, "alice key"); }),
            "BackupAppMismatchException: The backup belongs to \"otherapp\", not to \"nightdial\".");
  EXPECT_EQ(thrownMessage([&] { SolidBackupService::importBackup("alice key", header, "wrong key"); }),
            "SecurityKeyVerificationException: The original security key does not match this backup.");
  EXPECT_EQ(thrownMessage([&] { SolidBackupService::importBackup("wrong key", header, "alice key"); }),
            "SecurityKeyVerificationException: Unable to verify the security key");
  EXPECT_EQ(thrownMessage([&] { SolidBackupService::exportBackup("wrong key"); }),
            "SecurityKeyVerificationException: Unable to verify the security key");
  EXPECT_TRUE(changes().empty());

  pod->logOut();
  EXPECT_EQ(thrownMessage([&] { SolidBackupService::exportBackup("alice key"); }),
            "NotLoggedInException: You must be logged in to create a backup.");
  EXPECT_EQ(thrownMessage([&] { SolidBackupService::importBackup("alice key", header, "alice key"); }),
            "NotLoggedInException: You must be logged in to restore a backup.");
  EXPECT_TRUE(changes().empty());
  EXPECT_EQ(pod->document(data("keep.txt")), "keep me");
}

TEST_F(BackupServiceTest, HostileEntriesAreSkippedAndNeverWrittenAnywhere) {
  KeyManager::instance().initPodKeys("alice key");
  const std::vector<BackupEntry> entries = {
      {"../escaped.ttl", "<#a> <#b> <#c> .", false, false},
      {"/absolute.ttl", "x", false, false},
      {"notes//empty.ttl", "x", false, false},
      {"notes/./dot.ttl", "x", false, false},
      {"back\\slash.ttl", "x", false, false},
      {"ctl\x01name.ttl", "x", false, false},
      {"%2e%2e/encoded.ttl", "x", false, false},
      {"../../outside.bin", base64Encode(Bytes{1, 2, 3}), false, true},
      {"media/bad.bin", "not base64 !!", false, true},
      {"good.txt", "fine", false, false},
  };
  const SolidBackupHeader header = SolidBackupService::inspect(
      buildBackupFile(entries, "alice key", "nightdial", "u", "2026-01-05T09:30:00.000Z"));
  pod->forgetRequests();

  const SolidBackupImport result = SolidBackupService::importBackup("alice key", header, "alice key");
  EXPECT_EQ(result.restored, 1u);
  EXPECT_EQ(result.skipped, 9u);
  EXPECT_EQ(result.failures.size(), 9u);
  EXPECT_EQ(pod->document(data("good.txt")), "fine");
  for (const auto& change : changes()) {
    SCOPED_TRACE(change);
    const bool inData = change.find(" /alice/nightdial/data/") != std::string::npos;
    const bool keyFile = change.find(" /alice/nightdial/encryption/") != std::string::npos;
    EXPECT_TRUE(inData || keyFile);
    for (const char* name : {"escaped", "absolute", "empty", "dot", "slash", "name", "encoded", "outside", "bad"})
      EXPECT_EQ(change.find(name), std::string::npos);
  }
  EXPECT_TRUE(leftInTemp().empty());
  const std::string log = test::readCapturedLog(logFile);
  EXPECT_NE(log.find("[SolidBackupService] failed to restore \"../escaped.ttl\": "), std::string::npos);
  // Control characters of a hostile path do not reach the log as they are.
  EXPECT_NE(log.find("\"ctl\\x01name.ttl\""), std::string::npos);
}

}  // namespace
}  // namespace nightdial
