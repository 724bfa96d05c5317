#include "pod/backup/gzip_stream.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "pod/backup/gzip.h"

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

GzipReadBuffer::GzipReadBuffer(ByteView gzip, GzipReadLimits limits) : _gzip(gzip), _limits(limits) {
  if (inflateInit2(&_stream, kGzipWindowBits) != Z_OK) throw GzipError("cannot start the GZip decoder");
}

GzipReadBuffer::~GzipReadBuffer() { inflateEnd(&_stream); }

std::size_t GzipReadBuffer::_inflate() {
  while (!_ended) {
    if (_stream.avail_in == 0) {
      const std::size_t piece = std::min<std::size_t>(_gzip.size() - _offset, std::numeric_limits<uInt>::max() / 2);
      if (piece == 0) throw GzipError("unexpected end of the compressed data");
      _stream.next_in = const_cast<Bytef*>(_gzip.data() + _offset);
      _stream.avail_in = static_cast<uInt>(piece);
      _offset += piece;
    }
    _stream.next_out = reinterpret_cast<Bytef*>(_buffer.data());
    _stream.avail_out = static_cast<uInt>(_buffer.size());
    const int code = inflate(&_stream, Z_NO_FLUSH);
    if (code != Z_OK && code != Z_STREAM_END)
      throw GzipError(zlibMessage(_stream, code == Z_NEED_DICT ? Z_DATA_ERROR : code));
    const std::size_t produced = _buffer.size() - _stream.avail_out;
    if (produced > _limits.maxOutput - _produced)
      throw GzipError("the decompressed data exceed the limit of " + std::to_string(_limits.maxOutput) + " bytes");
    _produced += produced;
    if (_limits.maxExpansion > 0) {
      const std::size_t consumed = _offset - _stream.avail_in;
      const std::size_t beyond = _produced > _limits.expansionAllowance ? _produced - _limits.expansionAllowance : 0;
      if (beyond / _limits.maxExpansion > consumed)
        throw GzipError("the compressed data expand more than " + std::to_string(_limits.maxExpansion) + "-fold");
    }
    if (code == Z_STREAM_END) {
      _ended = true;
      if (_stream.avail_in != 0 || _offset != _gzip.size())
        throw GzipError("unexpected data after the end of the compressed stream");
    }
    if (_limits.utf8 && !_utf8.add(std::string_view(_buffer.data(), produced)))
      throw std::runtime_error("the contents are not UTF-8 text");
    if (produced > 0) return produced;
  }
  if (_limits.utf8 && !_utf8.finish()) throw std::runtime_error("the contents are not UTF-8 text");
  return 0;
}

void GzipReadBuffer::drain() {
  _limits.utf8 = false;
  setg(nullptr, nullptr, nullptr);
  while (_inflate() > 0) {
  }
}

GzipReadBuffer::int_type GzipReadBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  const std::size_t n = _inflate();
  if (n == 0) return traits_type::eof();
  setg(_buffer.data(), _buffer.data(), _buffer.data() + n);
  return traits_type::to_int_type(*gptr());
}

}  // namespace nightdial
