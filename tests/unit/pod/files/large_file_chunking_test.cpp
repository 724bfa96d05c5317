// Cutting a large file's stream into chunks, and the chunks' encryption.

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "platform/crypto/aes.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/digest.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/random.h"
#include "pod/files/chunking.h"
#include "tests/unit/platform_crypto/crypto_test_data.h"

namespace nightdial {
namespace {

constexpr std::size_t KiB = 1024;
constexpr std::size_t MiB = 1024 * KiB;

// The chunk sizes a stream of `total` bytes delivered in blocks of `block`
// bytes (the last one shorter) is cut into; every byte kept in order.
std::vector<std::size_t> chunkSizes(std::size_t total, std::size_t block) {
  ChunkCutter cutter;
  std::vector<std::size_t> sizes;
  std::size_t sent = 0;
  std::size_t seen = 0;
  auto check = [&](const Bytes& chunk) {
    for (std::size_t i = 0; i < chunk.size(); ++i)
      if (chunk[i] != static_cast<std::uint8_t>((seen + i) % 251)) ADD_FAILURE() << "byte " << seen + i << " moved";
    seen += chunk.size();
    sizes.push_back(chunk.size());
  };
  while (sent < total) {
    const std::size_t n = std::min(block, total - sent);
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>((sent + i) % 251);
    sent += n;
    if (auto chunk = cutter.add(bytes)) check(*chunk);
    EXPECT_LE(cutter.buffered(), largeFileChunkSize + block - 1 + block);
  }
  if (auto chunk = cutter.finish()) check(*chunk);
  EXPECT_EQ(seen, total);
  return sizes;
}

TEST(ChunkCutterTest, CutsAtTheFirstBlockThatArrivesOnceTwoMebibytesAreBuffered) {
  struct Case {
    std::size_t total, block;
    std::vector<std::size_t> chunks;
  };
  const std::vector<Case> cases = {
      {2 * MiB, 2 * MiB, {2 * MiB}},                    // one block of exactly 2 MiB
      {2 * MiB, 1 * MiB, {2 * MiB}},                    // two 1 MiB blocks
      {5 * MiB, 64 * KiB, {2 * MiB, 2 * MiB, 1 * MiB}},  // many small blocks
      {2 * MiB + 1, 2 * MiB, {2 * MiB, 1}},             // one byte over: a second chunk
      {2 * MiB - 1, 1 * MiB, {2 * MiB - 1}},            // just under: one chunk
      // A block arriving while the buffer is just short of 2 MiB joins it:
      // the chunk holds up to the size plus one block less one byte.
      {4 * MiB, 3 * MiB / 2, {3 * MiB, 1 * MiB}},
      {10, 3, {10}},
      {0, 64 * KiB, {}},  // nothing in: no chunk at all
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("total " + std::to_string(c.total) + " in blocks of " + std::to_string(c.block));
    EXPECT_EQ(chunkSizes(c.total, c.block), c.chunks);
  }
}

TEST(ChunkCryptoTest, AnEncryptedChunkIsTheNextMultipleOfSixteenAboveItsSize) {
  const Bytes key = randomBytes(32);
  const Bytes iv = randomBytes(16);
  for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 1000u, 2097152u}) {
    SCOPED_TRACE(n);
    Bytes plain(n);
    std::iota(plain.begin(), plain.end(), std::uint8_t{7});
    const Bytes cipher = encryptChunk(plain, key, iv);
    EXPECT_EQ(cipher.size(), encryptedChunkSize(n));
    EXPECT_EQ(cipher.size() % 16, 0u);
    EXPECT_GT(cipher.size(), n);
    EXPECT_LE(cipher.size(), n + 16);
    EXPECT_EQ(decryptChunk(cipher, key, iv), plain);
  }
  static_assert(encryptedChunkSize(16) == 32 && encryptedChunkSize(15) == 16 && encryptedChunkSize(0) == 16);
}

TEST(ChunkCryptoTest, EachChunkStartsFromTheFilesIvAndAWrongKeyIsRefused) {
  const Bytes key = randomBytes(32);
  const Bytes iv = randomBytes(16);
  const Bytes plain(100, 0x41);
  // The same plain bytes in two chunks encrypt alike: the counter does not
  // run on from one chunk to the next.
  EXPECT_EQ(encryptChunk(plain, key, iv), encryptChunk(plain, key, iv));
  const Bytes cipher = encryptChunk(plain, key, iv);
  EXPECT_NE(Bytes(cipher.begin(), cipher.begin() + 100), plain);
  Bytes otherKey = key;
  otherKey[0] ^= 1;
  // A wrong key either breaks the padding or gives other bytes, never the
  // plain ones.
  try {
    EXPECT_NE(decryptChunk(cipher, otherKey, iv), plain);
  } catch (const CryptoError&) {
  }
  Bytes truncated(cipher.begin(), cipher.end() - 1);
  EXPECT_THROW(decryptChunk(truncated, key, iv), CryptoError);
}

// The chunk cipher works on the chunk's own buffer: the result must be the
// one-pass counter-mode encryption, across the cipher's pieces and when the
// counter carries over.
TEST(ChunkCryptoTest, TheInPlaceCipherEqualsOnePassOverTheChunk) {
  const Bytes key = randomBytes(32);
  const std::vector<Bytes> ivs = {
      randomBytes(16),
      Bytes(16, 0xff),  // the whole counter wraps round
      {0, 0, 0, 0, 0, 0, 0, 7, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xf0},  // carries into the upper half
  };
  for (const Bytes& iv : ivs) {
    for (std::size_t n : {65535u, 65536u, 65537u, 65536u * 3 + 5, 2097152u, 2097152u + 65535u}) {
      SCOPED_TRACE(std::to_string(n) + " bytes, IV ending " + std::to_string(iv.back()));
      Bytes plain(n);
      std::iota(plain.begin(), plain.end(), std::uint8_t{3});
      const Bytes onePass = aes256Encrypt(AesMode::ctr, key, iv, plain, AesPadding::pkcs7);
      Bytes chunk = plain;
      encryptChunkInPlace(chunk, key, iv);
      ASSERT_TRUE(chunk == onePass);
      EXPECT_TRUE(encryptChunk(plain, key, iv) == onePass);
      decryptChunkInPlace(chunk, key, iv);
      EXPECT_TRUE(chunk == plain);
    }
  }
}

// Chunks already in Pods must stay readable: the format is pinned to
// vectors computed with the openssl command (AES-256-CTR over the
// PKCS#7-padded bytes), short ones and long ones whose counter carries into
// the upper half or wraps round.
TEST(ChunkCryptoTest, ChunksAreByteForByteTheFixedVectors) {
  const auto vectors = test::loadVectors("aes256_ctr_pkcs7.json");
  ASSERT_FALSE(vectors["vectors"].empty());
  for (const auto& v : vectors["vectors"]) {
    SCOPED_TRACE(v["description"].get<std::string>());
    const Bytes key = test::hexBytes(v["key_hex"]);
    const Bytes iv = test::hexBytes(v["iv_hex"]);
    const Bytes plain = test::hexBytes(v["plaintext_hex"]);
    EXPECT_EQ(toHex(encryptChunk(plain, key, iv)), v["ciphertext_hex"].get<std::string>());
  }
  // openssl enc -aes-256-ctr -nopad -K <key> -iv <iv> over the padded bytes
  // 3, 4, 5, ... (131079 of them, mod 256), then sha256sum.
  const Bytes key = fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  Bytes plain(131079);
  std::iota(plain.begin(), plain.end(), std::uint8_t{3});
  const struct {
    const char* ivHex;
    const char* sha256Hex;
  } longOnes[] = {
      {"0000000000000007fffffffffffffff0", "95ce835e6d92efb1f902a91afdb5c05f28d0bb4c52544ec57a446c0adeacbabb"},
      {"ffffffffffffffffffffffffffffffff", "cd85ecb2ae1e2d08fb304e6d183fa4ca2a24e62d60ae7f0104c7f79583104d8d"},
  };
  for (const auto& v : longOnes) {
    SCOPED_TRACE(v.ivHex);
    const Bytes iv = fromHex(v.ivHex);
    Bytes chunk = plain;
    encryptChunkInPlace(chunk, key, iv);
    EXPECT_EQ(chunk.size(), encryptedChunkSize(plain.size()));
    EXPECT_EQ(toHex(sha256(chunk)), v.sha256Hex);
    decryptChunkInPlace(chunk, key, iv);
    EXPECT_TRUE(chunk == plain);
  }
}

}  // namespace
}  // namespace nightdial
