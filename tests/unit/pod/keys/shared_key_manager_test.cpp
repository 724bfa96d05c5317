// Keys that other users shared with this one: reading shared-keys.ttl,
// merging a reload, and decrypting with the user's private key.

#include <gtest/gtest.h>

#include "platform/crypto/base64.h"
#include "platform/crypto/random.h"
#include "platform/crypto/rsa.h"
#include "pod/base/paths.h"
#include "pod/base/pod_exceptions.h"
#include "pod/keys/shared_key_file.h"
#include "pod/keys/shared_key_manager.h"
#include "pod/rdf/turtle_writer.h"
#include "pod/rdf/vocabulary.h"
#include "tests/unit/pod/key_file_pod.h"

namespace nightdial {
namespace {

using test::KeyFilePod;

/// One entry of shared-keys.ttl as the sharing user's app writes it.
struct SharedEntry {
  std::string documentUrl;
  std::string path;
  std::string accessList;
  /// The Base64 text of the key, or a sharedKey value written as it is.
  std::string sharedKeyText;
  bool encryptKey = true;
  bool withSharedKey = true;
};

class SharedKeyManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sharedFile = KeyFilePod::alicePath(getSharedKeyFilePath());
    privatePem = test::readTestKey("test_rsa_pkcs1_private.pem");
    ASSERT_FALSE(privatePem.empty()) << "test key not found";
  }

  std::string encryptFor(const std::string& text) const {
    return base64Encode(RsaPublicKey::fromPem(privatePem).encryptPkcs1(asBytes(text)));
  }
  std::string idOf(const std::string& documentUrl) const {
    return vocab::resourceId()(getUniqueIdResUrl(documentUrl, pod.webId()));
  }
  void writeShared(const std::vector<SharedEntry>& entries) {
    const auto& data = vocab::data();
    TripleMap map;
    for (const auto& e : entries) {
      auto& predicates = map[idOf(e.documentUrl)];
      predicates.insertOrAssign(data("path"), encryptFor(e.path));
      predicates.insertOrAssign(data("accessList"), encryptFor(e.accessList));
      if (e.withSharedKey)
        predicates.insertOrAssign(data("sharedKey"), e.encryptKey ? encryptFor(e.sharedKeyText) : e.sharedKeyText);
    }
    pod.put(sharedFile, tripleMapToTurtle(map, {data, vocab::resourceId()}));
  }
  std::optional<SecureBuffer> shared(const std::string& url, const std::string& pem) {
    return keys.getSharedIndividualKey(url, asBytes(pem));
  }

  KeyFilePod pod;
  std::string sharedFile;
  std::string privatePem;
  SharedKeyManager keys;
  const std::string bobDoc = pod.url("/bob/nightdial/data/shared.ttl");
  const std::string bobDoc2 = pod.url("/bob/nightdial/data/other.ttl");
  const SecureBuffer key1 = randomKey(32), key2 = randomKey(32);
};

TEST_F(SharedKeyManagerTest, ASharedKeyIsFoundAndGoneAfterAForcedReloadDropsIt) {
  writeShared({{bobDoc, "nightdial/data/shared.ttl", "acl text", base64Encode(key1)}});
  const auto found = shared(bobDoc, privatePem);
  ASSERT_TRUE(found);
  EXPECT_TRUE(*found == key1);
  EXPECT_FALSE(shared(bobDoc2, privatePem)) << "a document nobody shared";

  // The entry leaves the file and another one arrives.
  writeShared({{bobDoc2, "nightdial/data/other.ttl", "acl", base64Encode(key2)}});
  EXPECT_TRUE(shared(bobDoc, privatePem)) << "until a reload the held record answers";
  keys.loadSharedKeys(true);
  EXPECT_FALSE(shared(bobDoc, privatePem));
  const auto second = shared(bobDoc2, privatePem);
  ASSERT_TRUE(second);
  EXPECT_TRUE(*second == key2);
}

TEST_F(SharedKeyManagerTest, AnEntryMissingFromTheTableMakesItReload) {
  writeShared({{bobDoc, "p", "a", base64Encode(key1)}});
  ASSERT_TRUE(shared(bobDoc, privatePem));
  const int gets = pod.count("GET", sharedFile);
  writeShared({{bobDoc, "p", "a", base64Encode(key1)}, {bobDoc2, "p2", "a2", base64Encode(key2)}});
  const auto second = shared(bobDoc2, privatePem);
  ASSERT_TRUE(second) << "an id not held forces a reload";
  EXPECT_TRUE(*second == key2);
  EXPECT_GT(pod.count("GET", sharedFile), gets);
}

TEST_F(SharedKeyManagerTest, AReloadKeepsRecordsOfSubjectsStillInTheFile) {
  writeShared({{bobDoc, "p", "a", base64Encode(key1)}});
  ASSERT_TRUE(*shared(bobDoc, privatePem) == key1);
  // The same subject now carries an undecryptable value: a merge keeps the
  // record already held, decrypted key included.
  writeShared({{bobDoc, "p", "a", "bm90IGEga2V5", false}, {bobDoc2, "p2", "a2", base64Encode(key2)}});
  keys.loadSharedKeys(true);
  EXPECT_TRUE(*shared(bobDoc, privatePem) == key1);
  EXPECT_TRUE(*shared(bobDoc2, privatePem) == key2);

  // A fresh table takes the file as it is.
  SharedKeyManager fresh;
  EXPECT_THROW(fresh.getSharedIndividualKey(bobDoc, asBytes(privatePem)), ResourceNotDecryptableException);
}

TEST_F(SharedKeyManagerTest, AMissingFileIsAnEmptyTableAndSubjectsWithoutSharedKeyAreIgnored) {
  EXPECT_TRUE(readSharedIndKey().empty());
  EXPECT_FALSE(shared(bobDoc, privatePem));

  writeShared({{bobDoc, "p", "a", "", true, false}, {bobDoc2, "p2", "a2", base64Encode(key2)}});
  const SharedKeyTable table = readSharedIndKey();
  ASSERT_EQ(table.size(), 1u);
  EXPECT_TRUE(table.contains(idOf(bobDoc2)));
  EXPECT_FALSE(shared(bobDoc, privatePem));
}

TEST_F(SharedKeyManagerTest, TheIdNamesTheLoggedInUser) {
  // An entry made for another recipient of the same document.
  const std::string carolId = vocab::resourceId()(getUniqueIdResUrl(bobDoc, pod.url("/carol/profile/card#me")));
  TripleMap map;
  map[carolId].insertOrAssign(vocab::data()("sharedKey"), encryptFor(base64Encode(key1)));
  pod.put(sharedFile, tripleMapToTurtle(map, {vocab::data()}));
  EXPECT_FALSE(shared(bobDoc, privatePem));
}

TEST_F(SharedKeyManagerTest, PrivateKeysInPkcs1AndPkcs8FormBothDecrypt) {
  writeShared({{bobDoc, "nightdial/data/shared.ttl", "acl", base64Encode(key1)}});
  for (const char* file : {"test_rsa_pkcs1_private.pem", "test_rsa_pkcs8_private.pem"}) {
    SharedKeyManager manager;
    const std::string pem = test::readTestKey(file);
    ASSERT_NE(pem.find(std::string(file).find("pkcs1") != std::string::npos ? "BEGIN RSA PRIVATE KEY"
                                                                            : "BEGIN PRIVATE KEY"),
              std::string::npos);
    const auto key = manager.getSharedIndividualKey(bobDoc, asBytes(pem));
    ASSERT_TRUE(key) << file;
    EXPECT_TRUE(*key == key1) << file;
  }
}

TEST_F(SharedKeyManagerTest, WhatCannotBeDecryptedIsResourceNotDecryptable) {
  const RsaKeyPair otherKey = generateRsaKeyPair();
  struct Case {
    std::string name;
    SharedEntry entry;
    std::string pem;
  };
  const std::vector<Case> cases = {
      {"not Base64", {bobDoc, "p", "a", "not base64!", false}, privatePem},
      {"not an RSA ciphertext", {bobDoc, "p", "a", "AAAA", false}, privatePem},
      {"a key text that is not Base64", {bobDoc, "p", "a", "***"}, privatePem},
      {"encrypted for another key",
       {bobDoc, "p", "a",
        base64Encode(RsaPublicKey::fromPem(otherKey.publicPem).encryptPkcs1(asBytes(base64Encode(key1)))), false},
       privatePem},
      {"a malformed private key", {bobDoc, "p", "a", base64Encode(key1)}, "-----BEGIN PRIVATE KEY-----\nAAAA\n"},
  };
  for (const auto& c : cases) {
    writeShared({c.entry});
    SharedKeyManager manager;
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        manager.getSharedIndividualKey(bobDoc, asBytes(c.pem));
        ADD_FAILURE() << c.name << ": decrypted";
      } catch (const ResourceNotDecryptableException& e) {
        EXPECT_EQ(e.message().rfind("Cannot decrypt shared key for " + bobDoc + ": ", 0), 0u) << e.message();
      }
    }
  }
}

TEST_F(SharedKeyManagerTest, ClearDropsTheTableAndTheDecryptor) {
  writeShared({{bobDoc, "p", "a", base64Encode(key1)}});
  ASSERT_TRUE(shared(bobDoc, privatePem));
  const int gets = pod.count("GET", sharedFile);
  keys.clear();
  EXPECT_THROW(shared(bobDoc, "not a key"), ResourceNotDecryptableException)
      << "the decryptor is made again from the key handed in";
  EXPECT_GT(pod.count("GET", sharedFile), gets) << "the file is read again";
  EXPECT_TRUE(*shared(bobDoc, privatePem) == key1);
}

}  // namespace
}  // namespace nightdial
