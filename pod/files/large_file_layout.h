#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto/secure_buffer.h"

namespace nightdial {

/// Where a large file at path P (relative to the data folder) lives: its
/// metadata document P + ".ttl", and beside it the hidden chunk folder
/// "." + NAME + ".chunks/" (NAME being P's last segment).
struct LargeFileLocation {
  std::string metadataPath;  ///< P + ".ttl", relative to the data folder
  std::string metadataUrl;
  std::string chunkDirUrl;  ///< with its trailing "/"
};

/// The location of P in the logged-in user's Pod. A path without a file
/// name (empty or ending in "/") is refused (std::invalid_argument).
LargeFileLocation largeFileLocation(std::string_view path);

/// The URL of chunk `index` (from 0): the chunk folder URL, the index and
/// ".bin".
std::string chunkUrl(const std::string& chunkDirUrl, std::size_t index);

/// What the metadata document holds.
struct LargeFileMetadata {
  std::uint64_t dataSize = 0;           ///< plain bytes in all chunks
  std::vector<std::string> chunkUrls;   ///< in chunk order
  std::optional<SecureBuffer> key;      ///< encrypted files: the 32-byte file key
  std::optional<SecureBuffer> iv;       ///< encrypted files: the 16-byte IV
};

/// The metadata document: one subject, the metadata URL, with `qel`
/// dataSize, one dataChunk IRI per chunk, and for encrypted files the key
/// and IV in Base64. Binds "qel" and "c" (the chunk folder).
std::string largeFileMetadataTurtle(const LargeFileLocation& location, const LargeFileMetadata& metadata);

/// The most plain bytes one chunk may hold: what one answer of the Pod may
/// carry. Every chunk but the last holds at least largeFileChunkSize.
inline constexpr std::uint64_t largeFileMaxChunkBytes = 64ull * 1024 * 1024;

/// Reads the metadata document of the large file at `location` back.
/// The chunks come in the order of the indexes in their names, whatever
/// order the document lists them in (RDF gives triples none). Refused with
/// a std::runtime_error naming the URL, before anything is fetched: a
/// document without the metadata subject, without a decimal dataSize, or
/// with a key but no IV (or of the wrong lengths); a chunk URL that is not
/// exactly a chunk of this file (the chunk folder URL, a decimal index
/// without leading zeros, ".bin"), a chunk named twice or missing from the
/// run 0, 1, 2, ...; and a size that the chunks cannot hold (no chunks but
/// bytes, fewer bytes than the full chunks before the last need, or more
/// than largeFileMaxChunkBytes per chunk).
LargeFileMetadata parseLargeFileMetadata(std::string_view turtle, const LargeFileLocation& location);

}  // namespace nightdial
