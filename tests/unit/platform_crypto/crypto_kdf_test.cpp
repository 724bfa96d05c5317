#include <gtest/gtest.h>

#include "platform/crypto/crypto_error.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/kdf.h"
#include "tests/unit/platform_crypto/crypto_test_data.h"

namespace nightdial {
namespace {

TEST(Kdf, HkdfSha256MatchesRfc5869) {
  const auto vectors = test::loadVectors("hkdf_sha256_rfc5869.json");
  ASSERT_EQ(vectors["vectors"].size(), 3u);
  for (const auto& v : vectors["vectors"]) {
    const SecureBuffer okm = hkdfSha256(test::hexBytes(v["ikm_hex"]), test::hexBytes(v["salt_hex"]),
                                        test::hexBytes(v["info_hex"]), v["L"].get<std::size_t>());
    EXPECT_EQ(toHex(okm), v["okm_hex"].get<std::string>()) << v["title"];
  }
}

TEST(Kdf, Pbkdf2HmacSha256MatchesThePublishedAndComputedVectors) {
  const auto vectors = test::loadVectors("pbkdf2_hmac_sha256.json");
  ASSERT_EQ(vectors["vectors"].size(), 4u);
  for (const auto& v : vectors["vectors"]) {
    const SecureBuffer dk = pbkdf2HmacSha256(test::hexBytes(v["password_hex"]), test::hexBytes(v["salt_hex"]),
                                             v["iterations"].get<std::uint32_t>(), v["dkLen"].get<std::size_t>());
    EXPECT_EQ(toHex(dk), v["dk_hex"].get<std::string>()) << v["origin"] << " " << v["iterations"];
  }
}

TEST(Kdf, TheAppsArgon2idParametersAreTheOnesTheVectorsWereMadeWith) {
  const auto p = test::loadVectors("argon2id_cli_extra.json")["parameters"];
  const Argon2idParams app = Argon2idParams::app();
  EXPECT_EQ(app.iterations, p["iterations_t"].get<std::uint32_t>());
  EXPECT_EQ(app.memoryKib, p["memory_kib"].get<std::uint32_t>());
  EXPECT_EQ(app.parallelism, p["parallelism_p"].get<std::uint32_t>());
  EXPECT_EQ(app.length, p["tag_length"].get<std::size_t>());
  EXPECT_TRUE(app.secret.empty());
  EXPECT_TRUE(app.associatedData.empty());
}

TEST(Kdf, Argon2idWithTheAppsParametersMatchesTheReferenceTool) {
  const auto vectors = test::loadVectors("argon2id_cli_extra.json");
  ASSERT_EQ(vectors["vectors"].size(), 3u);
  for (const auto& v : vectors["vectors"]) {
    const Bytes password = test::hexBytes(v["password_hex"]);
    ASSERT_EQ(asText(password), v["password_utf8"].get<std::string>());
    EXPECT_EQ(toHex(argon2id(password, test::hexBytes(v["salt_hex"]))), v["tag_hex"].get<std::string>())
        << v["password_utf8"];
  }
}

TEST(Kdf, Argon2idWithSecretAndAssociatedDataMatchesRfc9106) {
  const auto vectors = test::loadVectors("argon2_rfc9106.json");
  const auto& v = vectors["vectors"][0];
  ASSERT_EQ(v["type"], "Argon2id");
  const Bytes secret = test::hexBytes(v["secret_hex"]);
  const Bytes ad = test::hexBytes(v["associated_data_hex"]);
  Argon2idParams params;
  params.iterations = v["passes"].get<std::uint32_t>();
  params.memoryKib = v["memory_kib"].get<std::uint32_t>();
  params.parallelism = v["parallelism"].get<std::uint32_t>();
  params.length = v["tag_length"].get<std::size_t>();
  params.secret = secret;
  params.associatedData = ad;
  EXPECT_EQ(toHex(argon2id(test::hexBytes(v["password_hex"]), test::hexBytes(v["salt_hex"]), params)),
            v["tag_hex"].get<std::string>());
}

TEST(Kdf, Argon2idRefusesASaltShorterThanEightBytes) {
  try {
    argon2id(asBytes("password"), asBytes("short"));
    FAIL() << "a 5-byte salt was accepted";
  } catch (const CryptoError& e) {
    EXPECT_EQ(e.call(), "argon2_ctx");
    EXPECT_NE(std::string(e.what()).find("Salt is too short"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace nightdial
