#include <gtest/gtest.h>

#include "platform/crypto/base64.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/random.h"
#include "tests/unit/platform_crypto/crypto_test_data.h"

namespace nightdial {
namespace {

TEST(Base64, EncodesAndDecodesTheRfc4648Examples) {
  // RFC 4648 section 10.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(base64Encode(asBytes(plain)), encoded);
    EXPECT_EQ(asText(base64Decode(encoded)), plain) << encoded;
    std::string url = encoded;
    while (!url.empty() && url.back() == '=') url.pop_back();
    EXPECT_EQ(base64UrlEncode(asBytes(plain)), url);
    EXPECT_EQ(asText(base64UrlDecode(url)), plain) << url;
    EXPECT_EQ(asText(base64UrlDecode(encoded)), plain) << "padding is accepted: " << encoded;
  }
}

TEST(Base64, BothAlphabetsMatchTheDigestVectors) {
  const auto vectors = test::loadVectors("sha224_sha256_digests.json");
  for (const auto& v : vectors["vectors"]) {
    const Bytes digest = test::hexBytes(v["sha256_hex"]);
    EXPECT_EQ(base64Encode(digest), v["sha256_base64"].get<std::string>());
    EXPECT_EQ(base64UrlEncode(digest), v["sha256_base64url"].get<std::string>());
    EXPECT_EQ(base64Decode(v["sha256_base64"].get<std::string>()), digest);
    EXPECT_EQ(base64UrlDecode(v["sha256_base64url"].get<std::string>()), digest);
  }
}

TEST(Base64, RoundTripsEveryLengthAndEveryByteValue) {
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(base64Decode(base64Encode(all)), all);
  EXPECT_EQ(base64UrlDecode(base64UrlEncode(all)), all);
  for (std::size_t n = 0; n < 40; ++n) {
    const Bytes b = randomBytes(n);
    EXPECT_EQ(base64Decode(base64Encode(b)), b);
    const std::string url = base64UrlEncode(b);
    EXPECT_EQ(url.find_first_of("+/="), std::string::npos) << url;
    EXPECT_EQ(base64UrlDecode(url), b);
  }
}

TEST(Base64, RefusesMalformedTextWithAClearError) {
  for (const char* bad : {"Zg=", "Zm9", "Zm9v!A==", "Zm 9v", "Zg==Zg==", "====", "Zm9v\n", "Zm-v", "Zm_v"}) {
    EXPECT_THROW(base64Decode(bad), CryptoError) << bad;
  }
  for (const char* bad : {"Z", "Zm9vY", "Zm+v", "Zm/v", "Zm9v!"}) {
    EXPECT_THROW(base64UrlDecode(bad), CryptoError) << bad;
  }
  try {
    base64Decode("Zm9v!A==");
    FAIL();
  } catch (const CryptoError& e) {
    EXPECT_EQ(e.call(), "base64Decode");
    EXPECT_STREQ(e.what(), "base64Decode failed: invalid character at position 4");
  }
}

TEST(Hex, RoundTripsAndRefusesNonDigits) {
  EXPECT_EQ(toHex(Bytes{0x00, 0x0f, 0xa0, 0xff}), "000fa0ff");
  EXPECT_EQ(fromHex("000FA0ff"), (Bytes{0x00, 0x0f, 0xa0, 0xff}));
  EXPECT_TRUE(fromHex("").empty());
  EXPECT_THROW(fromHex("abc"), CryptoError);
  EXPECT_THROW(fromHex("zz"), CryptoError);
}

TEST(Random, DrawsFreshBytesAndWellFormedVersion4Uuids) {
  EXPECT_EQ(randomBytes(16).size(), 16u);
  EXPECT_NE(randomBytes(16), randomBytes(16));
  EXPECT_EQ(randomKey(32).size(), 32u);
  EXPECT_FALSE(randomKey(32) == randomKey(32));
  for (int i = 0; i < 50; ++i) {
    const std::string uuid = randomUuidV4();
    ASSERT_EQ(uuid.size(), 36u) << uuid;
    for (std::size_t p : {8u, 13u, 18u, 23u}) EXPECT_EQ(uuid[p], '-') << uuid;
    EXPECT_EQ(uuid[14], '4') << uuid;
    EXPECT_NE(std::string("89ab").find(uuid[19]), std::string::npos) << uuid;
    EXPECT_EQ(uuid.find_first_not_of("0123456789abcdef-"), std::string::npos) << uuid;
  }
}

}  // namespace
}  // namespace nightdial
