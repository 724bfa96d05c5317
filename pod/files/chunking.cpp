#include "pod/files/chunking.h"

#include <utility>

#include "platform/crypto/aes.h"
#include "platform/crypto/crypto_error.h"

namespace nightdial {

namespace {

constexpr std::size_t aesBlock = 16;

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
  aes256CtrInPlace(key, iv, chunk);
}

void decryptChunkInPlace(Bytes& chunk, ByteView key, ByteView iv) {
  if (chunk.empty() || chunk.size() % aesBlock != 0)
    throw CryptoError("decryptChunk", "the ciphertext is not a whole number of 16-byte blocks");
  aes256CtrInPlace(key, iv, chunk);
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
