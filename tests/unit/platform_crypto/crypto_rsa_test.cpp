#include <gtest/gtest.h>

#include "platform/crypto/base64.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/jwk_thumbprint.h"
#include "platform/crypto/rsa.h"
#include "tests/unit/platform_crypto/crypto_test_data.h"

namespace nightdial {
namespace {

std::string key(const std::string& name) { return test::readTestFile("keys/" + name); }

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

const char* const signingInput = "eyJhbGciOiJSUzI1NiJ9.eyJuaWdodGRpYWwiOnRydWV9";

TEST(Rsa, GeneratesA2048BitPairThatSignsAndVerifies) {
  const RsaKeyPair pair = generateRsaKeyPair();
  EXPECT_EQ(pair.privatePem.text().rfind("-----BEGIN PRIVATE KEY-----\n", 0), 0u);
  EXPECT_EQ(pair.publicPem.rfind("-----BEGIN PUBLIC KEY-----\n", 0), 0u);
  const RsaPrivateKey priv = RsaPrivateKey::fromPem(pair.privatePem.text());
  EXPECT_EQ(priv.bits(), 2048);
  EXPECT_EQ(priv.publicPem(), pair.publicPem);

  const RsaPublicKey pub = RsaPublicKey::fromPem(pair.publicPem);
  const Bytes signature = priv.signRs256(asBytes(signingInput));
  EXPECT_EQ(signature.size(), 256u);
  EXPECT_TRUE(pub.verifyRs256(asBytes(signingInput), signature));
  EXPECT_FALSE(pub.verifyRs256(asBytes("eyJhbGciOiJSUzI1NiJ9.eyJuaWdodGRpYWwiOmZhbHNlfQ"), signature));
  Bytes flipped = signature;
  flipped[100] ^= 1;
  EXPECT_FALSE(pub.verifyRs256(asBytes(signingInput), flipped));
  EXPECT_FALSE(pub.verifyRs256(asBytes(signingInput), Bytes{1, 2, 3}));

  const auto jwk = pub.toJwk();
  EXPECT_EQ(jwk["e"], "AQAB");
  EXPECT_EQ(base64UrlDecode(jwk["n"].get<std::string>()).size(), 256u);
  EXPECT_NE(generateRsaKeyPair().publicPem, pair.publicPem);
}

// RS256 is deterministic, so a signature made by the OpenSSL command line
// checks the whole signing path byte for byte.
TEST(Rsa, Pkcs1AndPkcs8PrivateKeysSignExactlyAsTheOpensslToolDoes) {
  const std::string expected = trimmed(key("test_rsa_rs256_signature.b64url"));
  for (const char* file : {"test_rsa_pkcs1_private.pem", "test_rsa_pkcs8_private.pem"}) {
    const RsaPrivateKey priv = RsaPrivateKey::fromPem(key(file));
    EXPECT_EQ(base64UrlEncode(priv.signRs256(asBytes(signingInput))), expected) << file;
  }
}

TEST(Rsa, EveryPemFormGivesTheSameJwkAsTheModulus) {
  const std::string modulus = trimmed(key("test_rsa_modulus.hex"));
  for (const char* file : {"test_rsa_pkcs1_private.pem", "test_rsa_pkcs8_private.pem", "test_rsa_spki_public.pem",
                           "test_rsa_pkcs1_public.pem"}) {
    const auto jwk = rsaPemToJwk(key(file));
    ASSERT_EQ(jwk.size(), 3u) << file;
    auto it = jwk.begin();
    EXPECT_EQ(it.key(), "kty");
    EXPECT_EQ((++it).key(), "n");
    EXPECT_EQ((++it).key(), "e");
    EXPECT_EQ(jwk["kty"], "RSA");
    EXPECT_EQ(jwk["e"], "AQAB") << file;
    EXPECT_EQ(toHex(base64UrlDecode(jwk["n"].get<std::string>())), modulus) << file;
  }
}

TEST(Rsa, AJwkConvertsBackToBothPublicPemForms) {
  const auto jwk = rsaPemToJwk(key("test_rsa_spki_public.pem"));
  EXPECT_EQ(rsaJwkToPem(jwk), key("test_rsa_spki_public.pem"));
  EXPECT_EQ(rsaJwkToPem(jwk, PublicPemFormat::pkcs1), key("test_rsa_pkcs1_public.pem"));
  EXPECT_EQ(RsaPrivateKey::fromPem(key("test_rsa_pkcs8_private.pem")).publicPem(PublicPemFormat::pkcs1),
            key("test_rsa_pkcs1_public.pem"));

  const auto rfc = test::loadVectors("jwk_thumbprint_rfc7638.json")["jwk"];
  const nlohmann::ordered_json rfcJwk = nlohmann::ordered_json::parse(rfc.dump());
  const std::string pem = rsaJwkToPem(rfcJwk);
  const auto back = rsaPemToJwk(pem);
  EXPECT_EQ(back["n"], rfcJwk["n"]);
  EXPECT_EQ(back["e"], rfcJwk["e"]);
}

TEST(Rsa, Pkcs1V15EncryptionRoundTripsAndOnlyTheRightKeyDecrypts) {
  const RsaPublicKey pub = RsaPublicKey::fromPem(key("test_rsa_pkcs1_public.pem"));
  const RsaPrivateKey priv = RsaPrivateKey::fromPem(key("test_rsa_pkcs8_private.pem"));
  const Bytes individualKey = fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
  const Bytes c1 = pub.encryptPkcs1(individualKey);
  const Bytes c2 = pub.encryptPkcs1(individualKey);
  EXPECT_EQ(c1.size(), 256u);
  EXPECT_NE(c1, c2) << "PKCS#1 v1.5 padding is random";
  EXPECT_EQ(toHex(priv.decryptPkcs1(c1)), toHex(individualKey));
  EXPECT_EQ(toHex(priv.decryptPkcs1(c2)), toHex(individualKey));

  const RsaPrivateKey other = RsaPrivateKey::fromPem(generateRsaKeyPair().privatePem.text());
  try {
    other.decryptPkcs1(c1);
    FAIL() << "another key decrypted";
  } catch (const CryptoError& e) {
    EXPECT_EQ(e.call(), "EVP_PKEY_decrypt");
  }
  EXPECT_THROW(pub.encryptPkcs1(Bytes(246, 1)), CryptoError) << "too long for one RSA-2048 block";
}

TEST(Rsa, UnusablePemsAndJwksAreRefusedWithTheFailingCall) {
  for (const std::string& pem : {std::string("not a key"), std::string(),
                                 std::string("-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n"),
                                 key("test_rsa_encrypted_private.pem"), key("test_rsa_spki_public.pem")}) {
    try {
      RsaPrivateKey::fromPem(pem);
      FAIL() << "parsed: " << pem.substr(0, 40);
    } catch (const CryptoError& e) {
      EXPECT_EQ(e.call(), "OSSL_DECODER_from_data");
      EXPECT_EQ(std::string(e.what()).find("MII"), std::string::npos) << "key text in the message";
    }
  }
  EXPECT_THROW(RsaPublicKey::fromPem("garbage"), CryptoError);

  const nlohmann::ordered_json good = rsaPemToJwk(key("test_rsa_spki_public.pem"));
  auto with = [&](const char* member, nlohmann::ordered_json value) {
    nlohmann::ordered_json j = good;
    j[member] = std::move(value);
    return j;
  };
  const nlohmann::ordered_json bad[] = {with("e", 65537), with("n", nullptr), with("kty", "EC"), with("n", "!!"),
                                        with("e", ""), nlohmann::ordered_json::array()};
  for (const auto& jwk : bad) EXPECT_THROW(RsaPublicKey::fromJwk(jwk), CryptoError) << jwk.dump();
}

TEST(JwkThumbprint, MatchesRfc7638AndIgnoresOptionalMembers) {
  const auto v = test::loadVectors("jwk_thumbprint_rfc7638.json");
  nlohmann::ordered_json jwk = nlohmann::ordered_json::parse(v["jwk"].dump());
  EXPECT_EQ(jwkThumbprint(jwk), v["thumbprint_base64url"].get<std::string>());
  jwk.erase("kid");
  jwk.erase("alg");
  EXPECT_EQ(jwkThumbprint(jwk), v["thumbprint_base64url"].get<std::string>());

  // The EC key of the DPoP examples, with the member order of RFC 9449.
  const auto dpop = test::loadVectors("dpop_rfc9449.json");
  EXPECT_EQ(jwkThumbprint(nlohmann::ordered_json::parse(dpop["public_jwk"].dump())),
            dpop["jwk_thumbprint_jkt"]["jkt"].get<std::string>());

  jwk.erase("e");
  EXPECT_THROW(jwkThumbprint(jwk), CryptoError);
  EXPECT_THROW(jwkThumbprint(nlohmann::ordered_json{{"kty", "XYZ"}}), CryptoError);
}

}  // namespace
}  // namespace nightdial
