#pragma once

#include <zlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <streambuf>

#include "platform/crypto/bytes.h"
#include "pod/base/utf8.h"

namespace nightdial {

/// Limits on what a GZip stream may expand to while it is read.
struct GzipReadLimits {
  /// The most bytes it may hold.
  std::size_t maxOutput = 0;
  /// The most it may expand: the bytes out may not pass this many times the
  /// compressed bytes read so far, plus `expansionAllowance`. Zero: no such
  /// limit.
  std::size_t maxExpansion = 0;
  std::size_t expansionAllowance = 0;
  /// Whether the bytes must be well-formed UTF-8 text.
  bool utf8 = false;
};

/// The bytes a GZip stream holds, decoded piece by piece as they are read,
/// so that the whole expanded text is never held. Reading stops with
/// GzipError as soon as a limit is passed, when the stream is damaged,
/// truncated or followed by other bytes, and (with `utf8`) with
/// std::runtime_error "the contents are not UTF-8 text". The compressed
/// bytes must outlive the buffer.
class GzipReadBuffer : public std::streambuf {
 public:
  GzipReadBuffer(ByteView gzip, GzipReadLimits limits);
  ~GzipReadBuffer() override;
  GzipReadBuffer(const GzipReadBuffer&) = delete;
  GzipReadBuffer& operator=(const GzipReadBuffer&) = delete;

  /// Decodes the rest of the stream without keeping it, so that a reader
  /// that stopped early still learns whether the stream itself is sound
  /// (within its limits, complete, with nothing after it). The text is no
  /// longer checked.
  void drain();

 protected:
  int_type underflow() override;

 private:
  /// Decodes the next piece into `_buffer`; answers its length, 0 at the end.
  std::size_t _inflate();

  ByteView _gzip;
  GzipReadLimits _limits;
  z_stream _stream{};
  std::size_t _offset = 0;
  std::size_t _produced = 0;
  bool _ended = false;
  Utf8Check _utf8;
  std::array<char, 64 * 1024> _buffer{};
};

}  // namespace nightdial
