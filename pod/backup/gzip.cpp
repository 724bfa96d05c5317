/*
 * Compresses and expands whole buffers in GZip format with zlib, through a 64 KiB output buffer.
 * Input is handed over in pieces because zlib's counters are uInt. The z_stream has no destructor,
 * so a new early exit needs its deflateEnd or inflateEnd first. Decompression accepts exactly one
 * complete stream within the caller's size limit.
 */
#include "pod/backup/gzip.h"

#include <zlib.h>

#include <array>
#include <limits>

namespace nightdial {
namespace {

// windowBits 15 with 16 added: the GZip wrapper rather than zlib's own.
constexpr int kGzipWindowBits = 15 + 16;

std::string zlibMessage(const z_stream& stream, int code) {
  if (stream.msg) return stream.msg;
  switch (code) {
    case Z_MEM_ERROR: return "out of memory";
    case Z_BUF_ERROR: return "unexpected end of the compressed data";
    case Z_DATA_ERROR: return "invalid compressed data";
    default: return "zlib error " + std::to_string(code);
  }
}

}  // namespace

Bytes gzipCompress(std::string_view data) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw GzipError("cannot start the GZip encoder");
  Bytes out;
  std::array<std::uint8_t, 64 * 1024> buffer{};
  std::size_t offset = 0;
  int code = Z_OK;
  do {
    // zlib counts in uInt: feed the input in pieces it can count.
    const std::size_t piece = std::min<std::size_t>(data.size() - offset, std::numeric_limits<uInt>::max() / 2);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + offset));
    stream.avail_in = static_cast<uInt>(piece);
    offset += piece;
    // Z_FINISH goes with the last piece; empty input reaches it at once and still yields a valid
    // GZip stream.
    const int flush = offset == data.size() ? Z_FINISH : Z_NO_FLUSH;
    // A full output buffer may mean that more output is waiting, so deflate runs again until it
    // leaves space.
    do {
      stream.next_out = buffer.data();
      stream.avail_out = static_cast<uInt>(buffer.size());
      code = deflate(&stream, flush);
      if (code == Z_STREAM_ERROR) {
        deflateEnd(&stream);
        throw GzipError("the GZip encoder failed");
      }
      out.insert(out.end(), buffer.data(), buffer.data() + (buffer.size() - stream.avail_out));
    } while (stream.avail_out == 0);
  } while (code != Z_STREAM_END);
  deflateEnd(&stream);
  return out;
}

std::string gzipDecompress(ByteView gzip, std::size_t maxOutput) {
  z_stream stream{};
  if (inflateInit2(&stream, kGzipWindowBits) != Z_OK) throw GzipError("cannot start the GZip decoder");
  std::string out;
  std::array<char, 64 * 1024> buffer{};
  std::size_t offset = 0;
  int code = Z_OK;
  while (code != Z_STREAM_END) {
    // True on the first round as well, since the stream starts zeroed. Running out of input before
    // Z_STREAM_END means a truncated file.
    if (stream.avail_in == 0) {
      const std::size_t piece = std::min<std::size_t>(gzip.size() - offset, std::numeric_limits<uInt>::max() / 2);
      if (piece == 0) {
        inflateEnd(&stream);
        throw GzipError("unexpected end of the compressed data");
      }
      stream.next_in = const_cast<Bytef*>(gzip.data() + offset);
      stream.avail_in = static_cast<uInt>(piece);
      offset += piece;
    }
    stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
    stream.avail_out = static_cast<uInt>(buffer.size());
    code = inflate(&stream, Z_NO_FLUSH);
    if (code != Z_OK && code != Z_STREAM_END) {
      // Z_NEED_DICT is a positive status and not an error code; it is reported as invalid data.
      const std::string message = zlibMessage(stream, code == Z_NEED_DICT ? Z_DATA_ERROR : code);
      inflateEnd(&stream);
      throw GzipError(message);
    }
    const std::size_t produced = buffer.size() - stream.avail_out;
    // Checked before appending, so out never exceeds maxOutput and the subtraction cannot wrap.
    // With a limit of 100000, a first 65536 bytes fit and leave 34464; a second full buffer
    // throws.
    if (produced > maxOutput - out.size()) {
      inflateEnd(&stream);
      throw GzipError("the decompressed data exceed the limit of " + std::to_string(maxOutput) + " bytes");
    }
    out.append(buffer.data(), produced);
  }
  // Bytes after the stream's end, a second GZip member included, are refused.
  const bool trailing = stream.avail_in != 0 || offset != gzip.size();
  inflateEnd(&stream);
  if (trailing) throw GzipError("unexpected data after the end of the compressed stream");
  return out;
}

}  // namespace nightdial
