// Document keys through the process-wide KeyManager: the default key source
// of retrieveEncKey, checkFileEnc and encryptFileInPlace.

#include <gtest/gtest.h>

#include "platform/crypto/aes.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/random.h"
#include "platform/crypto/rsa.h"
#include "platform/fake/memory_secure_store.h"
#include "pod/encryption/encrypt_file_in_place.h"
#include "pod/keys/key_manager.h"
#include "pod/base/paths.h"
#include "pod/encryption/retrieve_enc_key.h"
#include "pod/rdf/turtle_reader.h"
#include "pod/rdf/turtle_writer.h"
#include "pod/rdf/vocabulary.h"
#include "tests/unit/pod/key_file_pod.h"
#include "tests/unit/pod/scoped_key_store.h"

namespace nightdial {
namespace {

using test::KeyFilePod;

class KeyManagerDocumentKeys : public ::testing::Test {
 protected:
  void SetUp() override { km().initPodKeys("a security key"); }
  static KeyManager& km() { return KeyManager::instance(); }

  KeyFilePod pod;
  test::ScopedKeyStore keyState;
};

TEST_F(KeyManagerDocumentKeys, OwnAndSharedKeysAreFoundAndAPlainDocumentIsEncryptedWithItsKey) {
  const SecureBuffer own = randomKey(32), shared = randomKey(32);
  km().addIndividualKey(own, "nightdial/data/note.ttl");
  const std::string noteUrl = getFileUrl("nightdial/data/note.ttl");
  EXPECT_TRUE(*retrieveEncKey(noteUrl) == own);
  EXPECT_TRUE(checkFileEnc(noteUrl));

  const std::string bobDoc = pod.url("/bob/nightdial/data/shared.ttl");
  EXPECT_FALSE(retrieveEncKey(bobDoc));
  EXPECT_FALSE(checkFileEnc(bobDoc));
  const auto rsa = RsaPublicKey::fromPem(km().getPrivateKey().text());
  auto enc = [&](const std::string& text) { return base64Encode(rsa.encryptPkcs1(asBytes(text))); };
  TripleMap map;
  auto& entry = map[vocab::resourceId()(getUniqueIdResUrl(bobDoc, pod.webId()))];
  entry.insertOrAssign(vocab::data()("path"), enc("nightdial/data/shared.ttl"));
  entry.insertOrAssign(vocab::data()("accessList"), enc("read"));
  entry.insertOrAssign(vocab::data()("sharedKey"), enc(base64Encode(shared)));
  pod.put(KeyFilePod::alicePath(getSharedKeyFilePath()), tripleMapToTurtle(map, {vocab::data()}));
  const auto opened = retrieveEncKey(bobDoc);
  ASSERT_TRUE(opened);
  EXPECT_TRUE(*opened == shared);

  const std::string plain = "<a> <b> \"c\" .\n";
  pod.put("/alice/nightdial/data/note.ttl", plain);
  encryptFileInPlace(noteUrl);
  const ParsedMap written = turtleToTripleMap(*pod.document("/alice/nightdial/data/note.ttl"), noteUrl);
  const auto& fields = written.at(noteUrl);
  const auto& st = vocab::solidTerms();
  EXPECT_EQ(decryptData(fields.at(st("encData")).front(), own, base64Decode(fields.at(st("iv")).front())), plain);
}

}  // namespace
}  // namespace nightdial
