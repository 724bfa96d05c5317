// The process-wide key state against a small in-memory Pod: set-up of new
// keys, verification of a typed or stored key, the migration of a version 1
// Pod, forgetting and clearing, completing a half set-up Pod, and what the
// log may hold.

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/crypto/aes.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/digest.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/random.h"
#include "platform/crypto/rsa.h"
#include "platform/fake/memory_secure_store.h"
#include "pod/encryption/encryption_status.h"
#include "pod/keys/key_derivation.h"
#include "pod/keys/key_helpers.h"
#include "pod/keys/key_manager.h"
#include "pod/base/pod_exceptions.h"
#include "pod/rdf/turtle_reader.h"
#include "pod/keys/verify_app_security_key.h"
#include "pod/rdf/vocabulary.h"
#include "tests/unit/pod/memory_pod.h"
#include "tests/support/captured_log.h"
#include "tests/unit/pod/scoped_key_store.h"

namespace nightdial {
namespace {

// The debug lines go to a file of this process, so that the tests can read
// them (unless the runner asked for a log of its own).
const std::string& logFile = test::captureLogInFile("nightdial-key-test-");

std::string readLog() { return test::readCapturedLog(logFile); }

const std::string encKeyPath = "nightdial/encryption/enc-keys.ttl";
const std::string indKeyPath = "nightdial/encryption/ind-keys.ttl";
const std::string pubKeyPath = "nightdial/sharing/public-key.ttl";
const std::string storeEntry = "_solid_security_key";

std::string st(std::string_view local) { return vocab::solidTerms()(local); }

class KeyManagerTest : public ::testing::Test {
 protected:
  static KeyManager& km() { return KeyManager::instance(); }

  /// A new start of the program: nothing held, the stored key kept.
  void restart() { km().clear(true); }

  ParsedMap parsed(const std::string& path) {
    const auto text = pod.document(path);
    if (!text) return {};
    return turtleToTripleMap(*text, pod.url(path));
  }
  /// The one value of a solidTerms predicate under `subject` of the document.
  std::string value(const std::string& path, std::string_view local, std::string subject = "") {
    const auto map = parsed(path);
    if (subject.empty()) subject = pod.url(path);
    const auto* predicates = map.find(subject);
    if (!predicates) return "<no subject " + subject + ">";
    const auto* values = predicates->find(st(local));
    return values && values->size() == 1 ? values->front() : "<none>";
  }
  bool has(const std::string& path, std::string_view local) {
    const auto map = parsed(path);
    const auto* predicates = map.find(pod.url(path));
    return predicates && predicates->contains(st(local));
  }
  SecureBuffer derivedMasterKey(std::string_view key) {
    return deriveKeys(asBytes(key), base64Decode(value(encKeyPath, "salt"))).masterKey;
  }

  testing::MemoryPod pod;
  std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
  test::ScopedKeyStore keyState{store};
};

TEST_F(KeyManagerTest, InitPodKeysWritesTheThreeFilesAndAStartWithTheStoredKeyVerifiesIt) {
  km().initPodKeys("correct horse");
  EXPECT_EQ(pod.writes(), (std::vector<std::string>{encKeyPath, indKeyPath, pubKeyPath}));

  EXPECT_EQ(value(encKeyPath, "keyVersion"), "2");
  const Bytes salt = base64Decode(value(encKeyPath, "salt"));
  EXPECT_EQ(salt.size(), 16u);
  EXPECT_EQ(base64Decode(value(encKeyPath, "iv")).size(), 16u);
  const DerivedKeys expected = deriveKeys(asBytes("correct horse"), salt);
  EXPECT_EQ(value(encKeyPath, "encKey"), expected.verificationKey);
  const SecureBuffer pem = decryptPrivateKey(value(encKeyPath, "prvKey"), expected.masterKey,
                                             base64Decode(value(encKeyPath, "iv")));
  const auto privateKey = RsaPrivateKey::fromPem(pem.text());
  EXPECT_EQ(privateKey.bits(), 2048);
  EXPECT_EQ(value(pubKeyPath, "pubKey"), trimPubKeyStr(privateKey.publicPem()));
  EXPECT_FALSE(parsed(indKeyPath).empty()) << "the individual key file holds its title";
  for (const auto& [subject, predicates] : parsed(indKeyPath)) EXPECT_FALSE(predicates.contains(st("sessionKey")));

  EXPECT_EQ(store->read(storeEntry), "correct horse");
  EXPECT_TRUE(km().getMasterKey() == expected.masterKey);
  EXPECT_EQ(km().getVerificationKey(), expected.verificationKey);
  EXPECT_EQ(km().getPrivateKey().text(), pem.text());

  restart();
  EXPECT_TRUE(km().hasSecurityKey());
  EXPECT_TRUE(km().getMasterKey() == expected.masterKey);
  EXPECT_EQ(km().getPrivateKey().text(), pem.text()) << "decrypted from the Pod again";
}

TEST_F(KeyManagerTest, ATrailingBlankIsAnotherKeyAndAWrongKeyIsNeitherHeldNorStored) {
  km().initPodKeys("my key");
  store->remove(storeEntry);
  restart();
  EXPECT_FALSE(km().hasSecurityKey());

  for (const char* wrong : {"my key ", " my key", "My key", ""}) {
    try {
      km().setSecurityKey(wrong);
      ADD_FAILURE() << "\"" << wrong << "\" verified";
    } catch (const SecurityKeyVerificationException& error) {
      EXPECT_EQ(error.message(), "Unable to verify the security key!");
    }
    EXPECT_FALSE(store->containsKey(storeEntry));
    EXPECT_THROW(km().getMasterKey(), std::runtime_error);
  }
  km().setSecurityKey("my key");
  EXPECT_EQ(store->read(storeEntry), "my key");
  EXPECT_TRUE(km().hasSecurityKey());
}

TEST_F(KeyManagerTest, AKeyFileWhoseEncKeyChangedByOneCharacterRemovesTheStoredKey) {
  km().initPodKeys("k1");
  std::string text = *pod.document(encKeyPath);
  const std::string encKey = value(encKeyPath, "encKey");
  std::string changed = encKey;
  changed[5] = changed[5] == 'A' ? 'B' : 'A';
  text.replace(text.find(encKey), encKey.size(), changed);
  pod.put(encKeyPath, text);

  restart();
  EXPECT_FALSE(km().hasSecurityKey());
  EXPECT_FALSE(store->containsKey(storeEntry)) << "a stored key that no longer verifies is removed";
  EXPECT_NE(readLog().find("KeyManager => hasSecurityKey() error: SecurityKeyVerificationException\n"),
            std::string::npos);

  store->write(storeEntry, "k1");
  restart();
  EXPECT_THROW(km().getMasterKey(), SecurityKeyVerificationException);
  EXPECT_FALSE(store->containsKey(storeEntry));
  EXPECT_THROW(km().setSecurityKey("k1"), SecurityKeyVerificationException);
}

TEST_F(KeyManagerTest, APodThatCannotBeReadKeepsTheStoredKey) {
  km().initPodKeys("k1");
  restart();
  pod.failRequests("GET", "enc-keys.ttl", 500);
  EXPECT_FALSE(km().hasSecurityKey());
  EXPECT_EQ(store->read(storeEntry), "k1") << "an outage says nothing against the key";
  EXPECT_NE(readLog().find("KeyManager => hasSecurityKey() error: runtime_error\n"), std::string::npos);
  pod.answerNormally();
  EXPECT_TRUE(km().hasSecurityKey());
}

TEST_F(KeyManagerTest, WithoutALoginHasSecurityKeyIsFalseAndLeavesTheStoredKeyAlone) {
  km().initPodKeys("k1");
  restart();
  pod.logOut();
  pod.forgetRequests();
  EXPECT_FALSE(km().hasSecurityKey());
  EXPECT_EQ(store->read(storeEntry), "k1");
  EXPECT_TRUE(pod.requests().empty());
  try {
    km().getVerificationKey();
    ADD_FAILURE() << "read the key file without a login";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(),
                 "Cannot load encryption keys: User is not logged in. Please login first to access encrypted "
                 "resources.");
  }
  EXPECT_NE(readLog().find("KeyOperations => loadEncryptionKey() error: runtime_error\n"), std::string::npos);

  pod.logIn();
  EXPECT_TRUE(km().hasSecurityKey());
}

TEST_F(KeyManagerTest, SetSecurityKeyWithAVerifiedKeyHeldDoesNothingEvenForAnotherKey) {
  km().initPodKeys("first");
  const SecureBuffer master = km().getMasterKey();
  pod.forgetRequests();
  EXPECT_NO_THROW(km().setSecurityKey("second"));
  EXPECT_EQ(store->read(storeEntry), "first");
  EXPECT_TRUE(km().getMasterKey() == master);
  EXPECT_TRUE(pod.requests().empty());
  EXPECT_NE(readLog().find("\nSecurity key already set, do nothing.\n"), std::string::npos);
}

TEST_F(KeyManagerTest, AVersionOnePodMigratesToVersionTwo) {
  const std::string key = "legacy key";
  const std::string legacyMaster = toHex(sha256(asBytes(key))).substr(0, 32);
  const RsaKeyPair pair = genRandRSAKeyPair();
  const Bytes oldIv = randomBytes(16);
  const std::string oldPrvKey = base64Encode(aes256Encrypt(AesMode::cbc, asBytes(legacyMaster), oldIv, pair.privatePem));
  const std::string encKeyUrl = pod.url(encKeyPath);
  pod.put(encKeyPath, "@prefix st: <" + st("") + "> .\n<" + encKeyUrl +
                          "> <http://purl.org/dc/terms/title> \"Encryption keys\" ;\n  st:encKey \"" +
                          toHex(sha224(asBytes(key))).substr(0, 32) + "\" ;\n  st:iv \"" + base64Encode(oldIv) +
                          "\" ;\n  st:prvKey \"" + oldPrvKey + "\" .\n");

  struct Entry {
    std::string path;
    bool isFile;
    Bytes key;
    Bytes iv;
  };
  std::vector<Entry> entries{{"nightdial/data/a.ttl", true, randomBytes(32), randomBytes(16)},
                             {"nightdial/data/notes/", false, randomBytes(32), randomBytes(16)}};
  std::string indKeys = "@prefix st: <" + st("") + "> .\n<" + pod.url(indKeyPath) +
                        "> <http://purl.org/dc/terms/title> \"Individual Encryption Keys\" .\n";
  for (const auto& e : entries)
    indKeys += "<" + pod.url(e.path) + "> st:path \"" + e.path + "\" ;\n  st:iv \"" + base64Encode(e.iv) +
               "\" ;\n  st:sessionKey \"" + encryptData(base64Encode(e.key), asBytes(legacyMaster), e.iv) + "\" .\n";
  pod.put(indKeyPath, indKeys);
  store->write(storeEntry, key);
  pod.forgetRequests();

  EXPECT_TRUE(km().hasSecurityKey());
  EXPECT_NE(readLog().find("KeyManager => migrating POD keys to version 2\n"), std::string::npos);
  EXPECT_EQ(pod.writes(), (std::vector<std::string>{encKeyPath, indKeyPath})) << "the key file first";

  EXPECT_EQ(value(encKeyPath, "keyVersion"), "2");
  ASSERT_TRUE(has(encKeyPath, "salt"));
  const Bytes newIv = base64Decode(value(encKeyPath, "iv"));
  EXPECT_NE(newIv, oldIv);
  const SecureBuffer newMaster = derivedMasterKey(key);
  EXPECT_EQ(value(encKeyPath, "encKey"), deriveKeys(asBytes(key), base64Decode(value(encKeyPath, "salt"))).verificationKey);
  EXPECT_EQ(decryptPrivateKey(value(encKeyPath, "prvKey"), newMaster, newIv).text(), pair.privatePem.text());
  EXPECT_TRUE(km().getMasterKey() == newMaster);
  EXPECT_FALSE(km().getMasterKey() == SecureBuffer(asBytes(legacyMaster)));

  for (const auto& e : entries) {
    SCOPED_TRACE(e.path);
    const std::string ivB64 = value(indKeyPath, "iv", pod.url(e.path));
    const std::string sessionKey = value(indKeyPath, "sessionKey", pod.url(e.path));
    EXPECT_NE(ivB64, base64Encode(e.iv)) << "a new IV";
    EXPECT_EQ(decryptData(sessionKey, newMaster, base64Decode(ivB64)), base64Encode(e.key));
    std::string withOld;
    try {
      withOld = decryptData(sessionKey, asBytes(legacyMaster), base64Decode(ivB64));
    } catch (const CryptoError&) {
    }
    EXPECT_NE(withOld, base64Encode(e.key)) << "the old master key no longer opens it";
  }
  // A wrong AES-CBC key ends in valid padding about once in 256 tries, so
  // the old key may decrypt to rubbish rather than fail.
  std::string prvWithOld;
  try {
    prvWithOld = decryptPrivateKey(value(encKeyPath, "prvKey"), asBytes(legacyMaster), newIv).text();
  } catch (const CryptoError&) {
  }
  EXPECT_NE(prvWithOld, pair.privatePem.text()) << "the old master key no longer opens the private key";

  restart();
  pod.forgetRequests();
  const auto fileKey = km().getIndividualKey(pod.url(entries[0].path));
  ASSERT_TRUE(fileKey);
  EXPECT_EQ(toHex(*fileKey), toHex(entries[0].key));
  EXPECT_TRUE(pod.writes().empty()) << "a version 2 Pod is not migrated again";
  EXPECT_EQ(km().getPrivateKey().text(), pair.privatePem.text());
}

TEST_F(KeyManagerTest, AFailedSetUpDropsTheKeyAndCompletePodKeysWritesOnlyWhatIsMissing) {
  pod.failRequests("PUT", "public-key.ttl");
  EXPECT_ANY_THROW(km().initPodKeys("k1"));
  EXPECT_NE(readLog().find("KeyManager => initPodKeys() error: "), std::string::npos);
  EXPECT_FALSE(store->containsKey(storeEntry));
  try {
    km().getMasterKey();
    ADD_FAILURE() << "the key was kept";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "You must first set the security key!");
  }
  EXPECT_TRUE(pod.document(encKeyPath));
  EXPECT_FALSE(pod.document(pubKeyPath));
  pod.answerNormally();

  km().setSecurityKey("k1");
  pod.forgetRequests();
  km().completePodKeys(false, true);
  EXPECT_EQ(pod.writes(), (std::vector<std::string>{pubKeyPath}));
  EXPECT_EQ(value(pubKeyPath, "pubKey"),
            trimPubKeyStr(RsaPrivateKey::fromPem(km().getPrivateKey().text()).publicPem()));

  pod.remove(indKeyPath);
  pod.forgetRequests();
  km().completePodKeys(true, false);
  EXPECT_EQ(pod.writes(), (std::vector<std::string>{indKeyPath}));
  pod.forgetRequests();
  km().completePodKeys(false, false);
  EXPECT_TRUE(pod.writes().empty());

  // Without a verified key nothing is written.
  km().clear();
  pod.forgetRequests();
  EXPECT_ANY_THROW(km().completePodKeys(true, true));
  EXPECT_TRUE(pod.writes().empty());
}

std::mutex releasedMutex;
std::vector<std::pair<std::size_t, bool>> released;  // size, all bytes zero
void recordRelease(const std::uint8_t* data, std::size_t size) {
  bool zero = true;
  for (std::size_t i = 0; i < size; ++i) zero = zero && data[i] == 0;
  std::lock_guard lock(releasedMutex);
  released.emplace_back(size, zero);
}
struct ReleaseProbe {
  ReleaseProbe() {
    std::lock_guard lock(releasedMutex);
    released.clear();
    detail::setSecureBufferReleaseProbe(recordRelease);
  }
  ~ReleaseProbe() { detail::setSecureBufferReleaseProbe(nullptr); }
  /// Whether a buffer of `size` bytes was released (and every one wiped).
  bool releasedWiped(std::size_t size) {
    std::lock_guard lock(releasedMutex);
    bool seen = false;
    for (const auto& [s, zero] : released) {
      EXPECT_TRUE(zero) << "a buffer of " << s << " bytes was freed unwiped";
      seen = seen || s == size;
    }
    return seen;
  }
  void reset() {
    std::lock_guard lock(releasedMutex);
    released.clear();
  }
};

TEST_F(KeyManagerTest, ForgetSecurityKeyWipesTheKeysAndClearDropsTheKeyFileToo) {
  // A key of a length no other buffer has, so that its release is seen.
  const std::string key = "a security key of forty-one characters!!!";
  ASSERT_EQ(key.size(), 41u);
  km().initPodKeys(key);
  const std::size_t pemSize = km().getPrivateKey().size();

  ReleaseProbe probe;
  km().forgetSecurityKey();
  EXPECT_TRUE(probe.releasedWiped(key.size())) << "the held security key";
  EXPECT_TRUE(probe.releasedWiped(pemSize)) << "the decrypted private key";
  EXPECT_TRUE(probe.releasedWiped(32)) << "the master key";
  EXPECT_FALSE(store->containsKey(storeEntry));
  EXPECT_THROW(km().getMasterKey(), std::runtime_error);
  const std::string log = readLog();
  EXPECT_NE(log.find("KeyStorage => deleteSecurityKey() removed from secure storage\n"), std::string::npos);
  EXPECT_NE(log.find("KeyManager => forgetSecurityKey() cleared all sensitive data from memory\n"), std::string::npos);

  pod.forgetRequests();
  EXPECT_FALSE(km().getVerificationKey().empty());
  EXPECT_TRUE(pod.requests().empty()) << "forgetting keeps the key file's state";

  km().setSecurityKey(key);
  probe.reset();
  km().clear();
  EXPECT_TRUE(probe.releasedWiped(key.size()));
  EXPECT_NE(readLog().find("KeyManager => clear() completed - all sensitive data cleared\n"), std::string::npos);
  pod.forgetRequests();
  EXPECT_FALSE(km().getVerificationKey().empty());
  EXPECT_EQ(pod.requests(), (std::vector<std::string>{"GET /alice/" + encKeyPath})) << "read again after clear";
}

TEST_F(KeyManagerTest, AKeyTheKeyringCannotKeepIsNeitherHeldNorCountedAsSetAndTheNextTryStoresIt) {
  km().initPodKeys("my key");
  store->remove(storeEntry);
  restart();
  // The keyring locked at the key card: the key verifies, its write fails.
  store->failNext("write", "KeyringLocked: secure store write of \"_solid_security_key\" failed: locked");
  EXPECT_THROW(km().setSecurityKey("my key"), SecureStoreError);
  EXPECT_FALSE(store->containsKey(storeEntry));
  EXPECT_FALSE(km().hasSecurityKey());
  EXPECT_THROW(km().getMasterKey(), std::runtime_error);
  // Unlocked, the same key is verified and stored, not taken as already set.
  km().setSecurityKey("my key");
  EXPECT_EQ(store->read(storeEntry), "my key");
  EXPECT_TRUE(km().hasSecurityKey());
}

TEST_F(KeyManagerTest, ForgettingSurvivesALockedKeyring) {
  km().initPodKeys("k1");
  store->setLocked(true);
  EXPECT_NO_THROW(km().forgetSecurityKey());
  EXPECT_NO_THROW(km().clear());
  EXPECT_THROW(km().getMasterKey(), std::runtime_error) << "the memory is cleared all the same";
  store->setLocked(false);
  EXPECT_EQ(store->read(storeEntry), "k1") << "the entry could not be removed";
  EXPECT_NE(readLog().find("KeyStorage => deleteSecurityKey() deletion failed (non-critical): SecureStoreError\n"),
            std::string::npos);
}

TEST_F(KeyManagerTest, TheLogNeverHoldsTheKeyOrAnythingDerivedFromIt) {
  const std::string key = "Tr0ub4dor&3-log-check";
  km().initPodKeys(key);
  const SecureBuffer master = km().getMasterKey();
  const SecureBuffer pem = km().getPrivateKey();
  const std::string pemText(pem.text());
  const std::string pemLine = pemText.substr(pemText.find('\n') + 1, 64);
  const std::vector<std::string> secrets{key, base64Encode(master), toHex(master), km().getVerificationKey(),
                                         value(encKeyPath, "salt"), pemLine};

  restart();
  EXPECT_TRUE(km().hasSecurityKey());
  store->remove(storeEntry);
  restart();
  EXPECT_THROW(km().setSecurityKey(key + " "), SecurityKeyVerificationException);
  km().setSecurityKey(key);
  km().setSecurityKey("another key");
  EXPECT_THROW(verifyAppSecurityKey(pod.url("nightdial"), key + "x"), SecurityKeyVerificationException);
  km().forgetSecurityKey();
  km().clear();

  const std::string log = readLog();
  EXPECT_NE(log.find("KeyManager => "), std::string::npos) << "the log was captured";
  for (const auto& secret : secrets) EXPECT_EQ(log.find(secret), std::string::npos) << "the log holds " << secret;
}

TEST_F(KeyManagerTest, OverlappingFirstUsesFromSeveralThreadsAgree) {
  km().initPodKeys("shared");
  const SecureBuffer master = km().getMasterKey();
  restart();
  std::vector<std::thread> threads;
  std::atomic<int> agreed{0};
  for (int i = 0; i < 6; ++i) {
    threads.emplace_back([&, i] {
      if (i % 2 ? km().hasSecurityKey() : km().getMasterKey() == master) ++agreed;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(agreed, 6);
  EXPECT_TRUE(km().getMasterKey() == master);
}

TEST_F(KeyManagerTest, IndividualKeysGoThroughTheMasterKey) {
  km().initPodKeys("k1");
  const SecureBuffer fileKey = randomKey(32);
  km().addIndividualKey(fileKey, "nightdial/data/x.ttl");
  restart();
  const auto read = km().getIndividualKey(pod.url("nightdial/data/x.ttl"));
  ASSERT_TRUE(read);
  EXPECT_TRUE(*read == fileKey);
  km().removeIndividualKey("nightdial/data/x.ttl");
  EXPECT_FALSE(km().getIndividualKey(pod.url("nightdial/data/x.ttl")));
  store->remove(storeEntry);
  restart();
  try {
    km().addIndividualKey(fileKey, "nightdial/data/y.ttl");
    ADD_FAILURE() << "added without a key";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "You must first set the security key!");
  }
}

}  // namespace
}  // namespace nightdial
