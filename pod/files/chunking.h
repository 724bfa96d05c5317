#pragma once

#include <cstddef>
#include <optional>

#include "platform/crypto/bytes.h"

namespace nightdial {

/// The size from which a large file's buffered bytes go out as a chunk:
/// 2 MiB.
inline constexpr std::size_t largeFileChunkSize = 2097152;

/// Cuts a stream of incoming blocks into chunks. Blocks are appended to a
/// buffer; when a block arrives while the buffer already holds the chunk
/// size or more, the buffer is handed out as the next chunk and the block
/// starts a new one. So every chunk but the last holds at least the chunk
/// size and at most the chunk size plus one block less one byte, and only
/// one chunk is ever buffered.
class ChunkCutter {
 public:
  explicit ChunkCutter(std::size_t chunkSize = largeFileChunkSize) : _chunkSize(chunkSize) {}

  /// Takes the next block; answers the chunk that is complete, if any.
  std::optional<Bytes> add(ByteView block);
  /// At the end of the input: the rest as the last chunk, or nothing when
  /// the buffer is empty.
  std::optional<Bytes> finish();

  /// The bytes buffered now.
  std::size_t buffered() const { return _buffer.size(); }

 private:
  std::size_t _chunkSize;
  Bytes _buffer;
};

/// A chunk of an encrypted large file: AES-256 in counter mode with PKCS#7
/// padding under the file's key, each chunk starting afresh from the file's
/// one IV.
Bytes encryptChunk(ByteView plain, ByteView key, ByteView iv);
/// The plain bytes of an encrypted chunk. A chunk that is not whole blocks
/// or whose padding is broken (a wrong key, as a rule) is a CryptoError.
Bytes decryptChunk(ByteView cipher, ByteView key, ByteView iv);

/// The same two in the chunk's own buffer: the plain bytes become the
/// ciphertext (the padding appended) and back, so that a chunk on its way
/// is held once, not in three or four copies. A chunk that cannot be
/// decrypted is a CryptoError and its buffer is then of no use.
void encryptChunkInPlace(Bytes& chunk, ByteView key, ByteView iv);
void decryptChunkInPlace(Bytes& chunk, ByteView key, ByteView iv);

/// The stored size of an encrypted chunk of `plainSize` bytes: the next
/// multiple of 16 above it (a whole padding block when it is one already).
constexpr std::size_t encryptedChunkSize(std::size_t plainSize) { return (plainSize / 16 + 1) * 16; }

}  // namespace nightdial
