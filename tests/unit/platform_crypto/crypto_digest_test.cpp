#include <gtest/gtest.h>

#include "platform/crypto/digest.h"
#include "platform/crypto/hex.h"
#include "tests/unit/platform_crypto/crypto_test_data.h"

namespace nightdial {
namespace {

TEST(Digest, Sha224AndSha256MatchThePublishedVectors) {
  const auto vectors = test::loadVectors("sha224_sha256_digests.json");
  ASSERT_FALSE(vectors["vectors"].empty());
  for (const auto& v : vectors["vectors"]) {
    const Bytes message = test::hexBytes(v["message_hex"]);
    ASSERT_EQ(asText(message), v["message_utf8"].get<std::string>());
    EXPECT_EQ(toHex(sha224(message)), v["sha224_hex"].get<std::string>()) << v["message_utf8"];
    EXPECT_EQ(toHex(sha256(message)), v["sha256_hex"].get<std::string>()) << v["message_utf8"];
  }
}

// HKDF's extract step is HMAC-SHA-256(salt, input key material), so the PRKs
// of RFC 5869 are HMAC vectors; case 3's empty salt also checks the empty key.
TEST(Digest, HmacSha256GivesTheHkdfPseudorandomKeys) {
  const auto vectors = test::loadVectors("hkdf_sha256_rfc5869.json");
  for (const auto& v : vectors["vectors"]) {
    EXPECT_EQ(toHex(hmacSha256(test::hexBytes(v["salt_hex"]), test::hexBytes(v["ikm_hex"]))),
              v["prk_hex"].get<std::string>())
        << v["title"];
  }
}

}  // namespace
}  // namespace nightdial
