#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/crypto/bytes.h"

namespace nightdial {

/// A GZip stream that cannot be read, or that expands beyond the limit.
/// The message is the decoder's own ("incorrect header check") or says
/// which limit was passed.
class GzipError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The GZip form (RFC 1952) of `data`.
Bytes gzipCompress(std::string_view data);

/// The bytes a GZip stream holds. Decoding stops with GzipError as soon as
/// more than `maxOutput` bytes come out, so a small file cannot make the
/// app allocate without bound. A truncated stream or bytes after its end
/// are errors too.
std::string gzipDecompress(ByteView gzip, std::size_t maxOutput);

}  // namespace nightdial
