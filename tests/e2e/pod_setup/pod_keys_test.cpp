// The key files of a set-up Pod on a real Solid server: concurrent
// additions of individual keys, and a Pod of the legacy key scheme that is
// migrated when its key is first verified.

#include <thread>

#include "platform/crypto/aes.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/digest.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/random.h"
#include "platform/crypto/rsa.h"
#include "pod/rdf/turtle_reader.h"
#include "pod/rdf/turtle_writer.h"
#include "pod/rdf/vocabulary.h"
#include "tests/e2e/pod_setup/pod_setup_fixture.h"

namespace nightdial::e2e {
namespace {

/// The subjects of a key file that carry an individual key.
std::vector<std::string> keyedSubjects(const std::string& turtle) {
  std::vector<std::string> subjects;
  for (const auto& [subject, predicates] : turtleToTripleMap(turtle))
    if (predicates.find(vocab::solidTerms()(vocab::term::sessionKey))) subjects.push_back(subject);
  return subjects;
}

std::string single(const ParsedMap& map, const std::string& subject, std::string_view term) {
  const auto* predicates = map.find(subject);
  if (!predicates) return "";
  const auto* values = predicates->find(vocab::solidTerms()(term));
  return values && values->size() == 1 ? values->front() : "";
}

TEST_F(PodSetupE2e, TwentyConcurrentAdditionsAllReachTheIndividualKeyFile) {
  useAppFolder("concurrent");
  setUpPod(key);
  std::vector<SecureBuffer> keys;
  for (int i = 0; i < 20; ++i) keys.push_back(randomKey(32));

  std::vector<std::thread> writers;
  std::atomic<int> failures{0};
  for (int i = 0; i < 20; ++i)
    writers.emplace_back([&, i] {
      try {
        KeyManager::instance().addIndividualKey(keys[i], path("data/file-" + std::to_string(i) + ".ttl"));
      } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
        ++failures;
      }
    });
  for (auto& writer : writers) writer.join();
  ASSERT_EQ(failures.load(), 0);

  EXPECT_EQ(keyedSubjects(read(app("encryption/ind-keys.ttl"))).size(), 20u);
  // Read back from the file in a fresh key state, each key is the one added.
  KeyManager::instance().clear(true);
  for (int i = 0; i < 20; ++i) {
    const auto found = KeyManager::instance().getIndividualKey(app("data/file-" + std::to_string(i) + ".ttl"));
    ASSERT_TRUE(found) << i;
    EXPECT_TRUE(*found == keys[i]) << i;
  }
}

TEST_F(PodSetupE2e, ALegacyPodIsMigratedWhenItsKeyIsFirstVerified) {
  useAppFolder("legacy");
  setUpPod("the key it will be replaced by");
  KeyManager::instance().clear();

  // The legacy scheme: the master key is the first 32 hexadecimal digits of
  // SHA-256 of the key, taken as text; the verification key the first 32
  // of SHA-224; the private key in AES-CBC; no salt, no version.
  const std::string legacyMasterText = toHex(sha256(asBytes(key))).substr(0, 32);
  const ByteView legacyMaster = asBytes(legacyMasterText);
  const std::string legacyVerification = toHex(sha224(asBytes(key))).substr(0, 32);
  const RsaKeyPair pair = generateRsaKeyPair(2048);
  const Bytes privateIv = randomBytes(16);

  const std::string encKeyUrl = app("encryption/enc-keys.ttl");
  TripleMap encKeys;
  auto& keyFile = encKeys[encKeyUrl];
  keyFile.insertOrAssign(vocab::terms()("title"), "Encryption keys");
  keyFile.insertOrAssign(vocab::solidTerms()(vocab::term::encKey), legacyVerification);
  keyFile.insertOrAssign(vocab::solidTerms()(vocab::term::iv), base64Encode(privateIv));
  keyFile.insertOrAssign(vocab::solidTerms()(vocab::term::prvKey),
                         encryptData(pair.privatePem.text(), legacyMaster, privateIv, AesMode::cbc));
  podRestClient().createResource(encKeyUrl, tripleMapToTurtle(encKeys, {vocab::solidTerms(), vocab::terms()}));

  const std::string indKeyUrl = app("encryption/ind-keys.ttl");
  const std::string documentUrl = app("data/old.ttl");
  const SecureBuffer documentKey = randomKey(32);
  const Bytes entryIv = randomBytes(16);
  TripleMap indKeys;
  indKeys[indKeyUrl].insertOrAssign(vocab::terms()("title"), "Individual Encryption Keys");
  auto& entry = indKeys[documentUrl];
  entry.insertOrAssign(vocab::solidTerms()(vocab::term::path), path("data/old.ttl"));
  entry.insertOrAssign(vocab::solidTerms()(vocab::term::iv), base64Encode(entryIv));
  entry.insertOrAssign(vocab::solidTerms()(vocab::term::sessionKey),
                       encryptData(base64Encode(documentKey), legacyMaster, entryIv));
  podRestClient().createResource(indKeyUrl, tripleMapToTurtle(indKeys, {vocab::solidTerms(), vocab::terms()}));

  KeyManager::instance().setSecurityKey(key);

  // The key file is of version 2 now, with a salt, a new IV and a new
  // verification key; the private key is the same key.
  const ParsedMap migrated = turtleToTripleMap(read(encKeyUrl));
  EXPECT_EQ(single(migrated, encKeyUrl, vocab::term::keyVersion), "2");
  EXPECT_EQ(base64Decode(single(migrated, encKeyUrl, vocab::term::salt)).size(), 16u);
  EXPECT_NE(single(migrated, encKeyUrl, vocab::term::encKey), legacyVerification);
  EXPECT_NE(single(migrated, encKeyUrl, vocab::term::iv), base64Encode(privateIv));
  EXPECT_EQ(KeyManager::instance().getPrivateKey().text(), pair.privatePem.text());

  // The individual key is re-encrypted: the legacy master key no longer
  // opens it, the migrated key state does, also when read afresh.
  const ParsedMap individual = turtleToTripleMap(read(indKeyUrl));
  ASSERT_EQ(keyedSubjects(read(indKeyUrl)).size(), 1u);
  const std::string newIv = single(individual, documentUrl, vocab::term::iv);
  EXPECT_NE(newIv, base64Encode(entryIv));
  std::string withOldKey;
  try {
    withOldKey =
        decryptData(single(individual, documentUrl, vocab::term::sessionKey), legacyMaster, base64Decode(newIv));
  } catch (const std::exception&) {
    // Refused outright (the padding does not come out right).
  }
  EXPECT_NE(withOldKey, base64Encode(documentKey));
  KeyManager::instance().clear(true);
  ASSERT_TRUE(KeyManager::instance().hasSecurityKey());
  const auto found = KeyManager::instance().getIndividualKey(documentUrl);
  ASSERT_TRUE(found);
  EXPECT_TRUE(*found == documentKey);
}

}  // namespace
}  // namespace nightdial::e2e
