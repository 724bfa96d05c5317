#include <gtest/gtest.h>

#include "auth/dpop_key_manager.h"
#include "auth/dpop_token_generator.h"
#include "auth/rs256_signer.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/rsa.h"
#include "tests/unit/auth/dpop_test_support.h"
#include "tests/unit/platform_crypto/crypto_test_data.h"

namespace nightdial {
namespace {

class DpopKeys : public ::testing::Test {
 protected:
  void SetUp() override { DpopKeyManager::dropInstance(); }
  void TearDown() override { DpopKeyManager::dropInstance(); }
};

TEST_F(DpopKeys, GetInstanceMakesOneRsa2048PairUntilItIsDropped) {
  EXPECT_EQ(DpopKeyManager::currentInstance(), nullptr);
  const auto first = DpopKeyManager::getInstance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(DpopKeyManager::getInstance(), first);
  EXPECT_EQ(DpopKeyManager::currentInstance(), first);

  const auto& pair = first->keyPair();
  EXPECT_EQ(RsaPrivateKey::fromPem(pair.privatePem.text()).bits(), 2048);
  EXPECT_EQ(RsaPrivateKey::fromPem(pair.privatePem.text()).publicPem(), pair.publicPem);
  const auto& jwk = first->publicJwk();
  EXPECT_EQ(test::memberNames(jwk), (std::vector<std::string>{"kty", "n", "e", "alg"}));
  EXPECT_EQ(jwk["kty"], "RSA");
  EXPECT_EQ(jwk["e"], "AQAB");
  EXPECT_EQ(jwk["alg"], "RS256");
  EXPECT_EQ(base64UrlDecode(jwk["n"].get<std::string>()).size(), 256u);

  DpopKeyManager::dropInstance();
  EXPECT_EQ(DpopKeyManager::currentInstance(), nullptr);
  const auto second = DpopKeyManager::getInstance();
  EXPECT_NE(second->publicJwk()["n"], jwk["n"]) << "a dropped key is never reused";
}

TEST_F(DpopKeys, RestoresStoredPemsInBothPrivateKeyForms) {
  const std::string publicPem = test::readTestFile("keys/test_rsa_spki_public.pem");
  const auto expectedJwk = rsaPemToJwk(publicPem);
  for (const char* file : {"keys/test_rsa_pkcs1_private.pem", "keys/test_rsa_pkcs8_private.pem"}) {
    const std::string privatePem = test::readTestFile(file);
    const auto restored = DpopKeyManager::restoreFromPem(privatePem, publicPem);
    EXPECT_EQ(DpopKeyManager::getInstance(), restored) << "the restored key becomes the process-wide one";
    EXPECT_EQ(restored->keyPair().privatePem.text(), privatePem);
    EXPECT_EQ(restored->keyPair().publicPem, publicPem);
    EXPECT_EQ(restored->publicJwk()["n"], expectedJwk["n"]);
    EXPECT_EQ(restored->publicJwk()["alg"], "RS256");

    ServerClock clock;
    const auto jwt = test::decodeJwt(
        DpopTokenGenerator::generateForRequest("token", "http://localhost:3000/alice/", "HEAD", *restored, clock));
    EXPECT_TRUE(RsaPublicKey::fromPem(publicPem).verifyRs256(asBytes(jwt.signingInput), jwt.signature)) << file;
  }
  EXPECT_THROW(DpopKeyManager::restoreFromPem(test::readTestFile("keys/test_rsa_pkcs8_private.pem"), "not a key"),
               CryptoError);
}

TEST(Rs256Signer, SignsLikeTheOpensslToolWithEitherPemFormRepeatedly) {
  const char* input = "eyJhbGciOiJSUzI1NiJ9.eyJuaWdodGRpYWwiOnRydWV9";
  std::string expected = test::readTestFile("keys/test_rsa_rs256_signature.b64url");
  while (!expected.empty() && expected.back() == '\n') expected.pop_back();
  for (const char* file : {"keys/test_rsa_pkcs1_private.pem", "keys/test_rsa_pkcs8_private.pem"}) {
    const std::string pem = test::readTestFile(file);
    EXPECT_EQ(signRs256(input, pem), expected) << file << ", first use parses";
    EXPECT_EQ(signRs256(input, pem), expected) << file << ", then the cached key signs";
    forgetRs256Key(pem);
    EXPECT_EQ(signRs256(input, pem), expected) << file << ", a forgotten key parses again";
  }
  EXPECT_THROW(signRs256(input, "-----BEGIN RSA PRIVATE KEY-----\nxx\n-----END RSA PRIVATE KEY-----\n"), CryptoError);
}

}  // namespace
}  // namespace nightdial
