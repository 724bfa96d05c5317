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

/// Reads a metadata document back. A document without the metadata
/// subject, without a decimal dataSize, or with a key but no IV (or of the
/// wrong lengths) is refused with a std::runtime_error naming the URL.
LargeFileMetadata parseLargeFileMetadata(std::string_view turtle, const std::string& metadataUrl);

}  // namespace nightdial
