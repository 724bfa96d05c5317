// The individual key table: lazy loading shared by concurrent callers, the
// key-file lock, and every change written back to the Pod.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/crypto/random.h"
#include "pod/keys/ind_key_file.h"
#include "pod/keys/individual_key_manager.h"
#include "pod/base/paths.h"
#include "pod/base/pod_exceptions.h"
#include "pod/rdf/vocabulary.h"
#include "tests/unit/pod/key_file_pod.h"

namespace nightdial {
namespace {

using test::KeyFilePod;

class IndividualKeyManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    keyFile = KeyFilePod::alicePath(getIndKeyPath());
    pod.put(keyFile, genIndKeyTTLStr(getFileUrl(getIndKeyPath())));
  }

  /// The table as the Pod's file holds it now.
  IndKeyTable fileTable() { return readIndKeyFile(); }

  /// Waits until `callers` callers have queued behind a held request.
  void letThemQueue(std::size_t callers = 1) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (keys.callersWaiting() < callers && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(keys.callersWaiting(), callers) << "the other callers never queued";
  }

  KeyFilePod pod;
  std::string keyFile;
  SecureBuffer master = randomKey(32);
  IndividualKeyManager keys;
};

TEST_F(IndividualKeyManagerTest, AnAddedKeyIsWrittenEncryptedAndFoundUnderItsUrl) {
  const SecureBuffer fileKey = genRandIndividualKey(), dirKey = genRandIndividualKey();
  keys.addIndividualKey(fileKey, true, master, "nightdial/data/a.ttl");
  keys.addIndividualKey(dirKey, false, master, "nightdial/data/notes");

  const auto found = keys.getIndividualKey(getFileUrl("nightdial/data/a.ttl"), master);
  ASSERT_TRUE(found);
  EXPECT_TRUE(*found == fileKey);
  const auto folder = keys.getIndividualKey(getDirUrl("nightdial/data/notes"), master);
  ASSERT_TRUE(folder) << "a folder's key is kept under its URL with the trailing slash";
  EXPECT_TRUE(*folder == dirKey);
  EXPECT_FALSE(keys.getIndividualKey(getFileUrl("nightdial/data/b.ttl"), master));

  const IndKeyTable file = fileTable();
  ASSERT_EQ(file.size(), 2u);
  const IndKeyRecord& record = file.at(getFileUrl("nightdial/data/a.ttl"));
  EXPECT_EQ(record.path, "nightdial/data/a.ttl");
  EXPECT_TRUE(decryptIndividualKey(record.sessionKey, record.ivB64, master) == fileKey);
  EXPECT_EQ(pod.document(keyFile)->find(std::string(asText(fileKey))), std::string::npos);

  // Replacing an entry keeps one entry with the new key.
  const SecureBuffer newKey = genRandIndividualKey();
  keys.addIndividualKey(newKey, true, master, "nightdial/data/a.ttl");
  EXPECT_EQ(fileTable().size(), 2u);
  IndividualKeyManager fresh;
  EXPECT_TRUE(*fresh.getIndividualKey(getFileUrl("nightdial/data/a.ttl"), master) == newKey)
      << "a new process reads the key back from the file";
}

TEST_F(IndividualKeyManagerTest, SeveralKeysGoInOneSaveAndAnEmptyMapWritesNothing) {
  keys.addIndividualKeys({}, true, master);
  EXPECT_EQ(pod.count("GET", keyFile) + pod.count("PUT", keyFile), 0);

  std::map<std::string, SecureBuffer> batch;
  batch.emplace("nightdial/data/1.ttl", genRandIndividualKey());
  batch.emplace("nightdial/data/2.ttl", genRandIndividualKey());
  keys.addIndividualKeys(batch, true, master);
  EXPECT_EQ(pod.count("PUT", keyFile), 1);
  EXPECT_EQ(fileTable().size(), 2u);
}

TEST_F(IndividualKeyManagerTest, TwoAdditionsStartedTogetherBothEndUpInTheFile) {
  keys.loadIndividualKeys();
  // The first addition's save is held at the server; the second is started
  // meanwhile. Without the lock its save would land first and the first
  // one's older snapshot would then overwrite it.
  pod.holdNext("PUT", keyFile);
  std::thread first([&] { keys.addIndividualKey(genRandIndividualKey(), true, master, "nightdial/data/a.ttl"); });
  ASSERT_TRUE(pod.waitHeld());
  std::thread second([&] { keys.addIndividualKey(genRandIndividualKey(), true, master, "nightdial/data/b.ttl"); });
  letThemQueue();
  EXPECT_EQ(pod.count("PUT", keyFile), 1) << "the second section waits for the first";
  pod.release();
  first.join();
  second.join();

  const IndKeyTable file = fileTable();
  EXPECT_TRUE(file.contains(getFileUrl("nightdial/data/a.ttl")));
  EXPECT_TRUE(file.contains(getFileUrl("nightdial/data/b.ttl")));
}

TEST_F(IndividualKeyManagerTest, TwentyConcurrentAdditionsLeaveTwentyEntries) {
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int i = 0; i < 20; ++i) {
    threads.emplace_back([&, i] {
      try {
        keys.addIndividualKey(genRandIndividualKey(), true, master, "nightdial/data/f" + std::to_string(i) + ".ttl");
      } catch (...) {
        ++failures;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(pod.count("GET", keyFile), 20)
      << "each change reads the file as the Pod holds it now, once, and writes it back";
  EXPECT_EQ(fileTable().size(), 20u);
}

TEST_F(IndividualKeyManagerTest, AFailedSectionReachesOnlyItsCallerAndTheNextOneStillRuns) {
  keys.loadIndividualKeys();
  pod.holdNext("PUT", keyFile);
  pod.failNext("PUT", keyFile, 500);
  std::string firstError;
  std::thread first([&] {
    try {
      keys.addIndividualKey(genRandIndividualKey(), true, master, "nightdial/data/a.ttl");
    } catch (const std::exception& e) {
      firstError = e.what();
    }
  });
  ASSERT_TRUE(pod.waitHeld());
  bool secondFailed = false;
  std::thread second([&] {
    try {
      keys.removeIndividualKey("nightdial/data/a.ttl");
    } catch (...) {
      secondFailed = true;
    }
  });
  letThemQueue();
  pod.release();
  first.join();
  second.join();

  EXPECT_NE(firstError.find("Failed to create resource!"), std::string::npos) << firstError;
  EXPECT_FALSE(secondFailed) << "the queued removal does not see the addition's failure";
  EXPECT_EQ(pod.count("GET", keyFile), 3) << "the removal ran: it read the file again";
  EXPECT_EQ(pod.count("PUT", keyFile), 1) << "the file never held the failed addition: nothing to remove";
  EXPECT_TRUE(fileTable().empty());
}

TEST_F(IndividualKeyManagerTest, RemovingWritesTheFileAndLogsRemovingNothingWritesNothing) {
  keys.addIndividualKey(genRandIndividualKey(), true, master, "nightdial/data/a.ttl");
  const int puts = pod.count("PUT", keyFile);
  const std::size_t logStart = test::keyTestLog().size();

  keys.removeIndividualKey("nightdial/data/none.ttl");
  EXPECT_EQ(pod.count("PUT", keyFile), puts);
  EXPECT_NE(test::keyTestLog(logStart).find(
                "Individual key for \"nightdial/data/none.ttl\" does not exist, do nothing.\n"),
            std::string::npos);

  keys.removeIndividualKey("nightdial/data/a.ttl");
  EXPECT_EQ(pod.count("PUT", keyFile), puts + 1);
  EXPECT_NE(test::keyTestLog(logStart).find("Deleted individual key for nightdial/data/a.ttl\n"), std::string::npos);
  EXPECT_TRUE(fileTable().empty());
  EXPECT_FALSE(keys.getIndividualKey(getFileUrl("nightdial/data/a.ttl"), master));
}

TEST_F(IndividualKeyManagerTest, ConcurrentFirstLoadsShareOneReadAndItsFailure) {
  keys.addIndividualKey(genRandIndividualKey(), true, master, "nightdial/data/a.ttl");
  keys.clear();
  const int getsBefore = pod.count("GET", keyFile);

  auto loadTogether = [&](int n) {
    pod.holdNext("GET", keyFile);
    std::atomic<int> found{0}, failed{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i)
      threads.emplace_back([&] {
        try {
          if (keys.getIndividualKey(getFileUrl("nightdial/data/a.ttl"), master)) ++found;
        } catch (const ResourceNotExistException&) {
          ++failed;
        }
      });
    EXPECT_TRUE(pod.waitHeld());
    letThemQueue(static_cast<std::size_t>(n - 1));
    pod.release();
    for (auto& t : threads) t.join();
    return std::pair<int, int>{found.load(), failed.load()};
  };

  pod.failNext("GET", keyFile, 404);
  EXPECT_EQ(loadTogether(6), (std::pair<int, int>{0, 6})) << "the failure reaches every waiting caller";
  EXPECT_EQ(pod.count("GET", keyFile), getsBefore + 1);

  EXPECT_EQ(loadTogether(6), (std::pair<int, int>{6, 0})) << "no table was kept: the next call reads again";
  EXPECT_EQ(pod.count("GET", keyFile), getsBefore + 2);
}

TEST_F(IndividualKeyManagerTest, ADamagedFileLeavesNoTable) {
  const std::string st = vocab::solidTerms().iri;
  const std::string subject = getFileUrl("nightdial/data/x.ttl");
  pod.put(keyFile, "@prefix st: <" + st + "> .\n<" + subject +
                       "> st:path \"nightdial/data/x.ttl\"; st:iv \"i\"; st:sessionKey \"k1\", \"k2\" .");
  EXPECT_THROW(keys.getIndividualKey(subject, master), std::runtime_error);
  EXPECT_THROW(keys.addIndividualKey(genRandIndividualKey(), true, master, "nightdial/data/y.ttl"),
               std::runtime_error);
  EXPECT_EQ(pod.count("PUT", keyFile), 0) << "a damaged file is not overwritten";
  EXPECT_EQ(pod.count("GET", keyFile), 2) << "each call read the file anew";
}

TEST_F(IndividualKeyManagerTest, ReEncryptionMovesEveryKeyToTheNewMasterKey) {
  const SecureBuffer keyA = genRandIndividualKey(), keyB = genRandIndividualKey();
  keys.addIndividualKey(keyA, true, master, "nightdial/data/a.ttl");
  keys.addIndividualKey(keyB, true, master, "nightdial/data/b.ttl");
  const IndKeyTable before = fileTable();
  keys.clearDecryptedKeys();  // so that re-encryption must decrypt with the old key

  const SecureBuffer newMaster = randomKey(32);
  keys.reEncryptIndividualKeys(master, newMaster);

  const IndKeyTable after = fileTable();
  ASSERT_EQ(after.size(), 2u);
  for (const auto& [url, record] : after) {
    EXPECT_NE(record.ivB64, before.at(url).ivB64) << "a new IV for " << url;
    EXPECT_THROW(decryptIndividualKey(record.sessionKey, record.ivB64, master), std::exception)
        << "the old master key no longer opens " << url;
  }
  EXPECT_TRUE(decryptIndividualKey(after.at(getFileUrl("nightdial/data/a.ttl")).sessionKey,
                                   after.at(getFileUrl("nightdial/data/a.ttl")).ivB64, newMaster) == keyA);
  IndividualKeyManager fresh;
  EXPECT_TRUE(*fresh.getIndividualKey(getFileUrl("nightdial/data/b.ttl"), newMaster) == keyB);
}

TEST_F(IndividualKeyManagerTest, ReEncryptionOfAnEmptyTableStillSaves) {
  keys.reEncryptIndividualKeys(master, randomKey(32));
  EXPECT_EQ(pod.count("PUT", keyFile), 1);
}

TEST_F(IndividualKeyManagerTest, ReEncryptionWithAWrongOldKeyChangesNothing) {
  keys.addIndividualKey(genRandIndividualKey(), true, master, "nightdial/data/a.ttl");
  keys.addIndividualKey(genRandIndividualKey(), true, master, "nightdial/data/b.ttl");
  keys.clearDecryptedKeys();
  const std::string file = *pod.document(keyFile);
  EXPECT_ANY_THROW(keys.reEncryptIndividualKeys(randomKey(32), randomKey(32)));
  EXPECT_EQ(*pod.document(keyFile), file);
  EXPECT_TRUE(keys.getIndividualKey(getFileUrl("nightdial/data/a.ttl"), master))
      << "the entries still open with the current master key";
}

TEST_F(IndividualKeyManagerTest, AnAdditionStillSavingIsNotOverwrittenByAReEncryption) {
  keys.addIndividualKey(genRandIndividualKey(), true, master, "nightdial/data/a.ttl");
  const SecureBuffer newMaster = randomKey(32);
  pod.holdNext("PUT", keyFile);
  std::thread add([&] { keys.addIndividualKey(genRandIndividualKey(), true, master, "nightdial/data/b.ttl"); });
  ASSERT_TRUE(pod.waitHeld());
  std::thread migrate([&] { keys.reEncryptIndividualKeys(master, newMaster); });
  letThemQueue();
  pod.release();
  add.join();
  migrate.join();

  const IndKeyTable file = fileTable();
  ASSERT_EQ(file.size(), 2u);
  for (const auto& [url, record] : file)
    EXPECT_NO_THROW(decryptIndividualKey(record.sessionKey, record.ivB64, newMaster))
        << "the file holds the re-encrypted key of " << url;
}

TEST_F(IndividualKeyManagerTest, ForgettingDecryptedKeysKeepsEntriesAndClearDropsTheTable) {
  const SecureBuffer key = genRandIndividualKey();
  keys.addIndividualKey(key, true, master, "nightdial/data/a.ttl");
  const std::string url = getFileUrl("nightdial/data/a.ttl");

  keys.clearDecryptedKeys();
  EXPECT_ANY_THROW(keys.getIndividualKey(url, randomKey(32)))
      << "the key must be decrypted again, and another master key cannot";
  EXPECT_TRUE(*keys.getIndividualKey(url, master) == key);
  EXPECT_EQ(pod.count("GET", keyFile), 1) << "the entries stayed in memory";

  keys.clear();
  EXPECT_TRUE(*keys.getIndividualKey(url, master) == key);
  EXPECT_EQ(pod.count("GET", keyFile), 2) << "after clear the file is read again";
}

TEST_F(IndividualKeyManagerTest, AReadUnderWayWhenTheTableIsClearedIsNotKept) {
  keys.addIndividualKey(genRandIndividualKey(), true, master, "nightdial/data/a.ttl");
  keys.clear();
  const std::string url = getFileUrl("nightdial/data/a.ttl");
  pod.holdNext("GET", keyFile);
  std::optional<SecureBuffer> found;
  std::thread reader([&] { found = keys.getIndividualKey(url, master); });
  ASSERT_TRUE(pod.waitHeld());
  // A logout while the old file is on its way, and a different file since.
  keys.clear();
  pod.put(keyFile, genIndKeyTTLStr(getFileUrl(getIndKeyPath())));
  pod.release();
  reader.join();
  EXPECT_FALSE(found) << "the read that began before clear does not bring the old table back";
  EXPECT_FALSE(keys.getIndividualKey(url, master));
}

TEST_F(IndividualKeyManagerTest, SavingNoTableWritesTheTitleAloneAndNeverOverAFileThatExists) {
  keys.addIndividualKey(genRandIndividualKey(), true, master, "nightdial/data/a.ttl");
  keys.clear();
  keys.saveIndividualKeys();
  EXPECT_EQ(fileTable().size(), 1u) << "a file another device made is left as it is";

  pod.remove(keyFile);
  keys.saveIndividualKeys();
  EXPECT_TRUE(fileTable().empty());
  EXPECT_NE(pod.document(keyFile)->find("Individual Encryption Keys"), std::string::npos);
}

TEST_F(IndividualKeyManagerTest, AChangeByAnotherWriterBetweenReadAndWriteIsKept) {
  keys.addIndividualKey(genRandIndividualKey(), true, master, "nightdial/data/a.ttl");
  pod.holdNext("PUT", keyFile);
  std::thread add([&] { keys.addIndividualKey(genRandIndividualKey(), true, master, "nightdial/data/b.ttl"); });
  ASSERT_TRUE(pod.waitHeld());
  // Another device adds c while this one's write of b is on its way.
  IndKeyTable theirs = fileTable();
  IndKeyRecord c;
  c.path = "nightdial/data/c.ttl";
  c.ivB64 = "AAAAAAAAAAAAAAAAAAAAAA==";
  c.sessionKey = encryptIndividualKey(genRandIndividualKey(), master, Bytes(16, 0));
  theirs.insertOrAssign(getFileUrl(c.path), std::move(c));
  pod.put(keyFile, genIndKeyTTLStr(getFileUrl(getIndKeyPath()), &theirs));
  pod.release();
  add.join();

  const IndKeyTable file = fileTable();
  EXPECT_EQ(file.size(), 3u);
  for (const auto* path : {"nightdial/data/a.ttl", "nightdial/data/b.ttl", "nightdial/data/c.ttl"})
    EXPECT_TRUE(file.find(getFileUrl(path))) << path;
  EXPECT_EQ(pod.count("PUT", keyFile), 3) << "a, b refused as stale, b again";
  EXPECT_TRUE(keys.getIndividualKey(getFileUrl("nightdial/data/c.ttl"), master)) << "the held table is the merge";
}

TEST_F(IndividualKeyManagerTest, AFileThatKeepsChangingFailsTheChangeAfterBoundedTries) {
  pod.failNext("PUT", keyFile, 412, 1000);
  try {
    keys.addIndividualKey(genRandIndividualKey(), true, master, "nightdial/data/a.ttl");
    ADD_FAILURE() << "nothing thrown";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("kept changing"), std::string::npos) << error.what();
  }
  EXPECT_EQ(pod.count("PUT", keyFile), 16);
  EXPECT_EQ(pod.count("GET", keyFile), 16) << "each try read the file again";
}

TEST_F(IndividualKeyManagerTest, AKeyAnotherDeviceAddedIsFoundAndANewFileTakesIt) {
  keys.loadIndividualKeys();
  IndividualKeyManager otherDevice;
  const SecureBuffer theirs = genRandIndividualKey();
  otherDevice.addIndividualKey(theirs, true, master, "nightdial/data/shared.ttl");

  const auto found = keys.getIndividualKey(getFileUrl("nightdial/data/shared.ttl"), master);
  ASSERT_TRUE(found) << "a miss reads the file again";
  EXPECT_TRUE(*found == theirs);
  const SecureBuffer mine = genRandIndividualKey();
  EXPECT_TRUE(keys.addIndividualKeyUnlessPresent(mine, master, "nightdial/data/shared.ttl") == theirs);
  EXPECT_TRUE(keys.addIndividualKeyUnlessPresent(mine, master, "nightdial/data/new.ttl") == mine);
  EXPECT_EQ(fileTable().size(), 2u);
}

}  // namespace
}  // namespace nightdial
