#include "pod/chunking.h"

#include <algorithm>
#include <span>
#include <utility>

#include "platform/crypto/aes.h"
#include "platform/crypto/crypto_error.h"

namespace nightdial {

namespace {

constexpr std::size_t aesBlock = 16;
/// The piece of a chunk the cipher works on at a time: whole AES blocks,
/// small beside a chunk.
constexpr std::size_t cipherPiece = 64 * 1024;
static_assert(cipherPiece % aesBlock == 0);

/// The counter block `blocks` blocks after `iv`: counter mode counts the
/// whole 16-byte block as one big-endian number.
Bytes counterAfter(ByteView iv, std::uint64_t blocks) {
  Bytes counter(iv.begin(), iv.end());
  std::uint64_t carry = blocks;
  for (std::size_t i = counter.size(); i-- > 0 && carry != 0;) {
    const std::uint64_t sum = counter[i] + (carry & 0xff);
    counter[i] = static_cast<std::uint8_t>(sum & 0xff);
    carry = (carry >> 8) + (sum >> 8);
  }
  return counter;
}

/// Applies the counter-mode key stream of `key` and `iv` to `data` in
/// place. The crypto wrapper answers a new buffer (with copies of its own)
/// for each call, so the data goes through it in small pieces, each started
/// at its own counter block; the result equals one call over all of it.
void applyCounterMode(std::span<std::uint8_t> data, ByteView key, ByteView iv) {
  for (std::size_t offset = 0; offset < data.size(); offset += cipherPiece) {
    const std::span<std::uint8_t> piece = data.subspan(offset, std::min(cipherPiece, data.size() - offset));
    const Bytes counter = counterAfter(iv, offset / aesBlock);
    const Bytes out = aes256Encrypt(AesMode::ctr, key, counter, piece, AesPadding::none);
    std::copy(out.begin(), out.end(), piece.begin());
  }
}

}  // namespace

std::optional<Bytes> ChunkCutter::add(ByteView block) {
  std::optional<Bytes> chunk;
  if (_buffer.size() >= _chunkSize) chunk = std::exchange(_buffer, Bytes{});
  // A chunk holds about the chunk size plus a block; room for that and an
  // encryption's padding at once, so that the buffer is never copied as it
  // grows.
  if (_buffer.capacity() == 0) _buffer.reserve(_chunkSize + block.size() + aesBlock);
  _buffer.insert(_buffer.end(), block.begin(), block.end());
  return chunk;
}

std::optional<Bytes> ChunkCutter::finish() {
  if (_buffer.empty()) return std::nullopt;
  return std::exchange(_buffer, Bytes{});
}

void encryptChunkInPlace(Bytes& chunk, ByteView key, ByteView iv) {
  const std::size_t pad = aesBlock - chunk.size() % aesBlock;
  chunk.insert(chunk.end(), pad, static_cast<std::uint8_t>(pad));
  applyCounterMode(chunk, key, iv);
}

void decryptChunkInPlace(Bytes& chunk, ByteView key, ByteView iv) {
  if (chunk.empty() || chunk.size() % aesBlock != 0)
    throw CryptoError("decryptChunk", "the ciphertext is not a whole number of 16-byte blocks");
  applyCounterMode(chunk, key, iv);
  const std::uint8_t pad = chunk.back();
  bool good = pad >= 1 && pad <= aesBlock;
  for (std::size_t i = 0; good && i < pad; ++i) good = chunk[chunk.size() - 1 - i] == pad;
  if (!good) throw CryptoError("decryptChunk", "the PKCS#7 padding is not well formed (wrong key or IV?)");
  chunk.resize(chunk.size() - pad);
}

Bytes encryptChunk(ByteView plain, ByteView key, ByteView iv) {
  Bytes chunk;
  chunk.reserve(encryptedChunkSize(plain.size()));
  chunk.assign(plain.begin(), plain.end());
  encryptChunkInPlace(chunk, key, iv);
  return chunk;
}

Bytes decryptChunk(ByteView cipher, ByteView key, ByteView iv) {
  Bytes chunk(cipher.begin(), cipher.end());
  decryptChunkInPlace(chunk, key, iv);
  return chunk;
}

}  // namespace nightdial
