#include "pod/chunking.h"

#include <utility>

#include "platform/crypto/aes.h"

namespace nightdial {

std::optional<Bytes> ChunkCutter::add(ByteView block) {
  std::optional<Bytes> chunk;
  if (_buffer.size() >= _chunkSize) {
    chunk = std::exchange(_buffer, Bytes{});
    // The next chunk will hold about as much again: reserve it once.
    _buffer.reserve(_chunkSize + block.size());
  }
  _buffer.insert(_buffer.end(), block.begin(), block.end());
  return chunk;
}

std::optional<Bytes> ChunkCutter::finish() {
  if (_buffer.empty()) return std::nullopt;
  return std::exchange(_buffer, Bytes{});
}

Bytes encryptChunk(ByteView plain, ByteView key, ByteView iv) {
  return aes256Encrypt(AesMode::ctr, key, iv, plain, AesPadding::pkcs7);
}

Bytes decryptChunk(ByteView cipher, ByteView key, ByteView iv) {
  const SecureBuffer plain = aes256Decrypt(AesMode::ctr, key, iv, cipher, AesPadding::pkcs7);
  return Bytes(plain.data(), plain.data() + plain.size());
}

}  // namespace nightdial
