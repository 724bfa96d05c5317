#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/crypto/bytes.h"
#include "pod/files/large_file_layout.h"

namespace nightdial {

/// The bytes of a large file as they are read: each call answers the next
/// block, or nothing at the end. A failure to read is thrown.
using ByteBlockSource = std::function<std::optional<Bytes>()>;

/// Called after each chunk is stored with the plain bytes sent so far and
/// the total length given.
using LargeFileProgress = std::function<void(std::uint64_t sent, std::uint64_t total)>;

/// Stores a large file at `path` (relative to the data folder) in chunks of
/// about 2 MiB, one after another, holding at most one chunk in memory:
/// the hidden chunk folder with its marker and owner-only access list, each
/// chunk (encrypted under a new file key when `encrypted`) with its own
/// access list, then the metadata document through writePod (encrypted as
/// well when `encrypted`). Missing folders between the data folder and the
/// chunk folder are made first. Refuses a path whose metadata or chunk folder
/// exists ("ERROR: " + path + " already exists."). A failure while reading
/// or sending stops the input and is passed on; what was written stays.
void send(const ByteBlockSource& input, bool encrypted, const LargeFileProgress& progress, const std::string& path,
          std::uint64_t totalLength);

/// Stores the local file as the large file `path`, reading it as a stream.
void writeLargeFile(bool encrypted, const std::filesystem::path& localFile, const std::string& path);

/// The chunks of a stored large file, fetched one at a time as they are
/// asked for and decrypted when the file is encrypted.
class LargeFileChunks {
 public:
  LargeFileChunks(std::string path, LargeFileMetadata metadata);

  /// The next chunk's plain bytes, or nothing after the last one. The bytes
  /// must add up to the stored size: a shorter or longer file is an error,
  /// not a silently different file.
  std::optional<Bytes> next();

  std::uint64_t dataSize() const { return _metadata.dataSize; }
  /// Whether the file is stored encrypted (its metadata holds a file key).
  bool encrypted() const { return _metadata.key.has_value(); }
  std::size_t chunkCount() const { return _metadata.chunkUrls.size(); }

 private:
  std::string _path;
  LargeFileMetadata _metadata;
  std::size_t _next = 0;
  std::uint64_t _delivered = 0;
};

/// Opens the large file `path` for reading: checks that its metadata and
/// chunk folder exist ("Failed to get the requested file \"" + path) and
/// reads the metadata. The chunks come from the answer's `next`.
LargeFileChunks fetch(const std::string& path);

/// The whole large file at once.
Bytes readLargeFileAsBytes(const std::string& path);
/// The rest of an opened large file at once.
Bytes readLargeFileAsBytes(LargeFileChunks& chunks);

/// Deletes the large file `path`: its chunks, marker, the chunk folder's
/// access list, the chunk folder and the metadata document, with the
/// metadata's individual key when the file is encrypted. A partial
/// upload without metadata is deleted as well, its chunks found by
/// listing the folder, with a key already entered for its metadata.
void deleteLargeFile(const std::string& path);

}  // namespace nightdial
