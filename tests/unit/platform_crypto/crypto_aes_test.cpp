#include <gtest/gtest.h>

#include "platform/crypto/aes.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/random.h"
#include "tests/unit/platform_crypto/crypto_test_data.h"

namespace nightdial {
namespace {

class AesVectors : public ::testing::Test {
 protected:
  nlohmann::json nist = test::loadVectors("aes256_sp800_38a.json");
  Bytes key = test::hexBytes(nist["key_hex"]);
};

TEST_F(AesVectors, UnpaddedCbcAndCtrMatchSp800_38a) {
  struct Case {
    AesMode mode;
    const char* encrypt;
    const char* decrypt;
    const char* ivMember;
  };
  for (const Case& c : {Case{AesMode::cbc, "F.2.5_CBC_AES256_Encrypt", "F.2.6_CBC_AES256_Decrypt", "iv_hex"},
                        Case{AesMode::ctr, "F.5.5_CTR_AES256_Encrypt", "F.5.6_CTR_AES256_Decrypt",
                             "initial_counter_hex"}}) {
    const auto& enc = nist[c.encrypt];
    const auto& dec = nist[c.decrypt];
    EXPECT_EQ(toHex(aes256Encrypt(c.mode, key, test::hexBytes(enc[c.ivMember]), test::hexBytes(enc["plaintext_hex"]),
                                  AesPadding::none)),
              enc["ciphertext_hex"].get<std::string>())
        << c.encrypt;
    EXPECT_EQ(toHex(aes256Decrypt(c.mode, key, test::hexBytes(dec[c.ivMember]), test::hexBytes(dec["ciphertext_hex"]),
                                  AesPadding::none)),
              dec["plaintext_hex"].get<std::string>())
        << c.decrypt;
  }
}

// With PKCS#7, 64 bytes of plaintext gain a whole block of 0x10; the first
// four ciphertext blocks are still those of the unpadded vector.
TEST_F(AesVectors, PaddedCbcAddsAWholeBlockAfterTheNistBlocks) {
  const auto& enc = nist["F.2.5_CBC_AES256_Encrypt"];
  const Bytes iv = test::hexBytes(enc["iv_hex"]);
  const Bytes plain = test::hexBytes(enc["plaintext_hex"]);
  const Bytes cipher = aes256Encrypt(AesMode::cbc, key, iv, plain);
  ASSERT_EQ(cipher.size(), 80u);
  EXPECT_EQ(toHex(ByteView(cipher).first(64)), enc["ciphertext_hex"].get<std::string>());
  EXPECT_EQ(toHex(aes256Decrypt(AesMode::cbc, key, iv, cipher)), toHex(plain));
}

TEST(Aes, EncryptDataInCounterModePadsAndMatchesTheComputedVectors) {
  const auto vectors = test::loadVectors("aes256_ctr_pkcs7.json");
  ASSERT_EQ(vectors["vectors"].size(), 4u);
  for (const auto& v : vectors["vectors"]) {
    const Bytes key = test::hexBytes(v["key_hex"]);
    const Bytes iv = test::hexBytes(v["iv_hex"]);
    const std::string text(asText(test::hexBytes(v["plaintext_hex"])));
    const std::string encrypted = encryptData(text, key, iv);
    EXPECT_EQ(encrypted, v["ciphertext_base64"].get<std::string>()) << v["description"];
    EXPECT_EQ(base64Decode(encrypted).size(), v["padded_length"].get<std::size_t>());
    EXPECT_EQ(toHex(aes256Decrypt(AesMode::ctr, key, iv, base64Decode(encrypted))), v["plaintext_hex"].get<std::string>());
    // The NIST block is not UTF-8, so decryptData answers replacement
    // characters for it; the texts come back as they were.
    const std::string decrypted = decryptData(encrypted, key, iv);
    if (v["plaintext_hex"] == "6bc1bee22e409f96e93d7e117393172a")
      EXPECT_NE(decrypted.find("\xef\xbf\xbd"), std::string::npos);
    else
      EXPECT_EQ(decrypted, text) << v["description"];
    // Without padding removal the whole padded block comes back.
    EXPECT_EQ(toHex(aes256Decrypt(AesMode::ctr, key, iv, base64Decode(encrypted), AesPadding::none)),
              v["padded_plaintext_hex"].get<std::string>());
  }
}

TEST(Aes, RoundTripsTextsInBothModes) {
  const SecureBuffer key = randomKey(32);
  const Bytes iv = randomBytes(16);
  for (AesMode mode : {AesMode::ctr, AesMode::cbc}) {
    for (const std::string& text : {std::string(), std::string("a"), std::string(15, 'x'), std::string(16, 'y'),
                                    std::string(17, 'z'), std::string("pässwörd-日本語 🔐"), std::string("a\0b", 3)}) {
      const std::string encrypted = encryptData(text, key, iv, mode);
      EXPECT_EQ(base64Decode(encrypted).size(), (text.size() / 16 + 1) * 16);
      EXPECT_EQ(decryptData(encrypted, key, iv, mode), text);
    }
  }
}

TEST(Aes, DecryptionReplacesMalformedUtf8InsteadOfFailing) {
  const SecureBuffer key = randomKey(32);
  const Bytes iv = randomBytes(16);
  const std::string replacement = "\xef\xbf\xbd";
  const std::pair<std::string, std::string> cases[] = {
      {"ab\xff" "cd", "ab" + replacement + "cd"},
      {"\xc3(", replacement + "("},
      {"ok\x80", "ok" + replacement},
      {"\xed\xa0\x80", replacement + replacement + replacement},  // an encoded surrogate
  };
  for (AesMode mode : {AesMode::ctr, AesMode::cbc}) {
    for (const auto& [bytes, expected] : cases) {
      const std::string encrypted = base64Encode(aes256Encrypt(mode, key, iv, asBytes(bytes)));
      EXPECT_EQ(decryptData(encrypted, key, iv, mode), expected);
    }
  }
}

TEST(Aes, BadInputIsACryptoErrorThatNamesTheProblem) {
  const SecureBuffer key = randomKey(32);
  const Bytes iv = randomBytes(16);
  auto message = [](auto&& run) -> std::string {
    try {
      run();
    } catch (const CryptoError& e) {
      return e.what();
    }
    return "no error";
  };
  EXPECT_EQ(message([&] { encryptData("x", randomKey(16), iv); }),
            "aes256Encrypt failed: AES-256 needs a 32-byte key, not 16 bytes");
  EXPECT_EQ(message([&] { encryptData("x", key, randomBytes(12)); }),
            "aes256Encrypt failed: AES needs a 16-byte IV, not 12 bytes");
  EXPECT_EQ(message([&] { decryptData("not base64!", key, iv); }).rfind("base64Decode failed", 0), 0u);
  EXPECT_EQ(message([&] { decryptData(base64Encode(randomBytes(20)), key, iv); }),
            "aes256Decrypt failed: the ciphertext is not a whole number of 16-byte blocks");
  EXPECT_EQ(message([&] { decryptData("", key, iv); }),
            "aes256Decrypt failed: the ciphertext is not a whole number of 16-byte blocks");
  EXPECT_EQ(message([&] { aes256Encrypt(AesMode::cbc, key, iv, randomBytes(10), AesPadding::none); }),
            "aes256Encrypt failed: CBC without padding needs whole 16-byte blocks");
}

TEST(Aes, AWrongKeyIsAPaddingErrorNotGarbage) {
  // A fixed pair so the outcome does not depend on chance: under the wrong
  // key the last block does not end in valid PKCS#7 padding.
  const Bytes key = fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
  const Bytes wrong = fromHex("ff0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
  const Bytes iv = fromHex("a0a1a2a3a4a5a6a7a8a9aaabacadaeaf");
  const std::string encrypted = encryptData("-----BEGIN PRIVATE KEY-----", key, iv, AesMode::cbc);
  try {
    decryptData(encrypted, wrong, iv, AesMode::cbc);
    FAIL() << "the wrong key decrypted";
  } catch (const CryptoError& e) {
    EXPECT_EQ(e.call(), "aes256Decrypt");
  }
}

}  // namespace
}  // namespace nightdial
