// The key helpers without a Pod: the version 2 derivation against numbers
// computed independently, the legacy keys, the constant-time checks, the
// private key's cipher, the key file's Turtle and the encryption check.

#include <gtest/gtest.h>

#include "platform/crypto/aes.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/digest.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/rsa.h"
#include "pod/encryption/encryption_status.h"
#include "pod/keys/key_derivation.h"
#include "pod/keys/key_derivation_labels.h"
#include "pod/keys/key_helpers.h"
#include "pod/rdf/turtle_reader.h"
#include "pod/rdf/vocabulary.h"
#include "tests/unit/platform_crypto/crypto_test_data.h"

namespace nightdial {
namespace {

/// HKDF-SHA-256 for one output block, written out from RFC 5869 with HMAC
/// alone, so that the check does not lean on the KDF under test.
Bytes hkdfOneBlock(ByteView ikm, ByteView salt, std::string_view info) {
  const Bytes prk = hmacSha256(salt, ikm);
  Bytes message(asBytes(info).begin(), asBytes(info).end());
  message.push_back(0x01);
  return hmacSha256(prk, message);
}

TEST(KeyDerivation, IsArgon2idOfTheKeyThenHkdfWithTheSaltAndEachLabel) {
  // The Argon2id tag of this password and salt with the app's parameters
  // (t=1, m=10000 KiB, p=4, 32 bytes) comes from the reference CLI.
  const auto vectors = test::loadVectors("argon2id_cli_extra.json");
  const auto& v = vectors["vectors"][0];
  ASSERT_EQ(vectors["parameters"]["memory_kib"], 10000);
  ASSERT_EQ(vectors["parameters"]["parallelism_p"], 4);
  ASSERT_EQ(vectors["parameters"]["iterations_t"], 1);
  const Bytes password = test::hexBytes(v["password_hex"]);
  const Bytes salt = test::hexBytes(v["salt_hex"]);
  const Bytes argonTag = test::hexBytes(v["tag_hex"]);

  // The labels are written out here: existing Pods depend on these bytes,
  // so a change of the header must fail this test.
  const DerivedKeys keys = deriveKeys(password, salt);
  EXPECT_EQ(toHex(keys.masterKey), toHex(hkdfOneBlock(argonTag, salt, "nightdial master key v2")));
  EXPECT_EQ(keys.verificationKey, base64Encode(hkdfOneBlock(argonTag, salt, "nightdial verification key v2")));
  EXPECT_EQ(keys.masterKey.size(), 32u);
  EXPECT_NE(toHex(keys.masterKey), toHex(base64Decode(keys.verificationKey)))
      << "the stored verification output says nothing about the master key";
}

TEST(KeyDerivation, LabelsNameThePurposeAndVersionTwo) {
  EXPECT_NE(masterKeyInfoLabel, verificationKeyInfoLabel);
  for (std::string_view label : {masterKeyInfoLabel, verificationKeyInfoLabel}) {
    EXPECT_NE(label.find("v2"), std::string_view::npos) << label;
    for (char c : label) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "short ASCII text: " << label;
  }
}

TEST(KeyDerivation, AnotherSaltOrATrailingBlankGivesOtherKeys) {
  const Bytes salt(16, 7);
  const DerivedKeys base = deriveKeys(asBytes("my key"), salt);
  const DerivedKeys blank = deriveKeys(asBytes("my key "), salt);
  const DerivedKeys otherSalt = deriveKeys(asBytes("my key"), Bytes(16, 8));
  EXPECT_NE(base.verificationKey, blank.verificationKey);
  EXPECT_NE(base.verificationKey, otherSalt.verificationKey);
  EXPECT_FALSE(base.masterKey == blank.masterKey);
}

TEST(LegacyKeys, AreTheFirst32HexCharactersOfSha256AndSha224) {
  // FIPS 180 digests of "abc".
  EXPECT_EQ(genLegacyMasterKey(asBytes("abc")).text(), "ba7816bf8f01cfea414140de5dae2223");
  EXPECT_EQ(genLegacyVerificationKey(asBytes("abc")), "23097d223405d8228642a477bda255b3");
}

TEST(LegacyKeys, VerifySecurityKeyComparesTheWholeText) {
  const std::string stored = genLegacyVerificationKey(asBytes("correct key"));
  struct Case {
    std::string key;
    std::string verificationKey;
    bool verifies;
  } cases[] = {
      {"correct key", stored, true},
      {"correct key ", stored, false},
      {" correct key", stored, false},
      {"Correct key", stored, false},
      {"correct key", stored.substr(0, 31), false},
      {"correct key", stored + "0", false},
      {"correct key", "", false},
      {"correct key", (stored[0] == 'a' ? "b" : "a") + stored.substr(1), false},
      {"correct key", stored.substr(0, 31) + (stored[31] == 'a' ? "b" : "a"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("key \"" + c.key + "\" against \"" + c.verificationKey + "\"");
    EXPECT_EQ(verifySecurityKey(asBytes(c.key), c.verificationKey), c.verifies);
  }
}

TEST(ConstantTimeEquals, ComparesLengthsThenEveryCharacter) {
  EXPECT_TRUE(constantTimeEquals("", ""));
  EXPECT_TRUE(constantTimeEquals("abc=", "abc="));
  EXPECT_FALSE(constantTimeEquals("abc=", "abd="));
  EXPECT_FALSE(constantTimeEquals("abc", "abc="));
  EXPECT_FALSE(constantTimeEquals("xbc=", "abc="));
}

TEST(PrivateKeyCipher, IsAesCbcWithPaddingAndRefusesAnotherKey) {
  const SecureBuffer masterKey(Bytes(32, 0x11));
  const Bytes iv(16, 0x22);
  const std::string pem = "-----BEGIN PRIVATE KEY-----\nMIIB\n-----END PRIVATE KEY-----\n";
  const std::string encrypted = encryptPrivateKey(asBytes(pem), masterKey, iv);
  EXPECT_EQ(toHex(base64Decode(encrypted)), toHex(aes256Encrypt(AesMode::cbc, masterKey, iv, asBytes(pem))));
  EXPECT_EQ(decryptPrivateKey(encrypted, masterKey, iv).text(), pem);
  EXPECT_THROW(decryptPrivateKey(encrypted, SecureBuffer(Bytes(32, 0x12)), iv), CryptoError);
}

TEST(SymmetricEncryption, SixteenBytesEncryptToThirtyTwoInBothModes) {
  const SecureBuffer key(Bytes(32, 1));
  const Bytes iv(16, 2);
  for (AesMode mode : {AesMode::ctr, AesMode::cbc}) {
    const std::string cipher = encryptData("0123456789abcdef", key, iv, mode);
    EXPECT_EQ(base64Decode(cipher).size(), 32u) << "a whole padding block is added";
    EXPECT_EQ(decryptData(cipher, key, iv, mode), "0123456789abcdef");
  }
}

TEST(SaltAndIv, AreSixteenFreshBytes) {
  const Bytes a = generateSalt(), b = generateSalt(), iv = genRandIV();
  EXPECT_EQ(a.size(), 16u);
  EXPECT_EQ(iv.size(), 16u);
  EXPECT_NE(a, b);
}

TEST(TrimPubKeyStr, DropsTheArmourOfEitherFormAndJoinsTheLines) {
  const RsaKeyPair pair = genRandRSAKeyPair();
  const auto key = RsaPublicKey::fromPem(pair.publicPem);
  for (PublicPemFormat format : {PublicPemFormat::spki, PublicPemFormat::pkcs1}) {
    const std::string pem = key.toPem(format);
    const std::string body = trimPubKeyStr(pem);
    EXPECT_EQ(body.find('-'), std::string::npos);
    EXPECT_EQ(body.find('\n'), std::string::npos);
    EXPECT_NO_THROW(base64Decode(body)) << body;
    std::string crlf;
    for (char c : pem) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(trimPubKeyStr(crlf), body) << "Windows line ends too";
  }
  EXPECT_EQ(RsaPrivateKey::fromPem(pair.privatePem.text()).bits(), 2048);
}

TEST(KeyFileTurtle, HoldsThePredicatesInOrderUnderTheFileUrl) {
  const std::string url = "http://localhost:3000/alice/nightdial/encryption/enc-keys.ttl";
  PrvKeyRecord record{"cHJ2", "aXY=", {}};
  const std::string turtle = genEncKeyTTLStr(url, "ZW5j", record, "c2FsdA==");
  const ParsedMap map = turtleToTripleMap(turtle);
  ASSERT_TRUE(map.contains(url)) << turtle;
  const auto& st = vocab::solidTerms();
  std::vector<std::pair<std::string, std::string>> expected{
      {vocab::terms()("title"), "Encryption keys"}, {st("encKey"), "ZW5j"},   {st("iv"), "aXY="},
      {st("prvKey"), "cHJ2"},                      {st("salt"), "c2FsdA=="}, {st("keyVersion"), "2"}};
  std::vector<std::pair<std::string, std::string>> got;
  for (const auto& [predicate, values] : map.at(url)) got.emplace_back(predicate, values.at(0));
  EXPECT_EQ(got, expected);

  const std::string pub = genPubKeyTTLStr("http://localhost:3000/alice/nightdial/sharing/public-key.ttl", "TUlJ");
  const auto pubMap = turtleToTripleMap(pub);
  const auto& pubSubject = pubMap.at("http://localhost:3000/alice/nightdial/sharing/public-key.ttl");
  EXPECT_EQ(pubSubject.at(vocab::terms()("title")).at(0), "Public key");
  EXPECT_EQ(pubSubject.at(st("pubKey")).at(0), "TUlJ");
}

TEST(IsContentEncrypted, NeedsATtlUrlAndBothMarkersUnderItsOwnSubject) {
  const auto& st = vocab::solidTerms();
  const std::string ivP = "<" + st("iv") + ">", encP = "<" + st("encData") + ">";
  const std::string qIv = "<" + qelPredicateUrl(QELPredicate::ivB64) + ">";
  const std::string qKey = "<" + qelPredicateUrl(QELPredicate::encryptionKey) + ">";
  const std::string upper = "http://localhost:3000/alice/nightdial/data/NOTE.TTL";
  const std::string other = "http://localhost:3000/alice/nightdial/data/other.ttl";
  const auto doc = [](const std::string& subject, const std::string& body) { return "<" + subject + "> " + body + " ."; };
  struct Case {
    std::string name, text, url;
    bool encrypted;
  } cases[] = {
      {"upper-case TTL, own subject", doc(upper, ivP + " \"aXY=\"; " + encP + " \"ZGF0YQ==\""), upper, true},
      {"markers under another subject", doc(other, ivP + " \"aXY=\"; " + encP + " \"ZGF0YQ==\""), upper, false},
      {"only the IV", doc(upper, ivP + " \"aXY=\""), upper, false},
      {"qel markers", doc(upper, qIv + " \"aXY=\"; " + qKey + " \"a2V5\""), upper, true},
      {"one qel marker", doc(upper, qIv + " \"aXY=\""), upper, false},
      {"not a Turtle name", doc(upper + ".txt", ivP + " \"aXY=\"; " + encP + " \"ZGF0YQ==\""), upper + ".txt", false},
      {"not Turtle at all", "this is { not turtle", upper, false},
  };
  for (const auto& c : cases) EXPECT_EQ(isContentEncrypted(c.text, c.url), c.encrypted) << c.name;
}

}  // namespace
}  // namespace nightdial
