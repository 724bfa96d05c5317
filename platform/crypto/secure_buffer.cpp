/*
 * Implements a byte buffer that owns one heap block, or a null pointer when its size is zero.
 * Blocks come from allocate, already zeroed, and go back through release, which wipes them first.
 * Copying, resizing and assignment are built on these two, while moves hand over the pointer
 * without touching the bytes.
 */
#include "platform/crypto/secure_buffer.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include <openssl/crypto.h>

namespace nightdial {
namespace {

std::atomic<detail::SecureBufferReleaseProbe> releaseProbe{nullptr};

std::uint8_t* allocate(std::size_t size) {
  if (size == 0) return nullptr;
  auto* p = new std::uint8_t[size];
  std::memset(p, 0, size);
  return p;
}

// OPENSSL_cleanse is used rather than memset because the compiler may drop a
// memset of memory that is freed right after it.
void release(std::uint8_t* data, std::size_t size) {
  if (!data) return;
  OPENSSL_cleanse(data, size);
  if (auto probe = releaseProbe.load()) probe(data, size);
  delete[] data;
}

}  // namespace

namespace detail {
void setSecureBufferReleaseProbe(SecureBufferReleaseProbe probe) { releaseProbe.store(probe); }
}  // namespace detail

SecureBuffer::SecureBuffer(std::size_t size) : _data(allocate(size)), _size(size) {}

SecureBuffer::SecureBuffer(ByteView bytes) : _data(allocate(bytes.size())), _size(bytes.size()) {
  if (_size) std::memcpy(_data, bytes.data(), _size);
}

SecureBuffer SecureBuffer::fromText(std::string_view text) { return SecureBuffer(asBytes(text)); }

SecureBuffer::SecureBuffer(const SecureBuffer& other) : SecureBuffer(other.view()) {}

// Emptying the source leaves one owner; otherwise both destructors would free the same block.
SecureBuffer::SecureBuffer(SecureBuffer&& other) noexcept : _data(other._data), _size(other._size) {
  other._data = nullptr;
  other._size = 0;
}

SecureBuffer& SecureBuffer::operator=(const SecureBuffer& other) {
  // The copy is finished before the old block is released, so a failed allocation leaves this
  // buffer unchanged.
  if (this != &other) *this = SecureBuffer(other);
  return *this;
}

SecureBuffer& SecureBuffer::operator=(SecureBuffer&& other) noexcept {
  if (this != &other) {
    release(_data, _size);
    _data = other._data;
    _size = other._size;
    other._data = nullptr;
    other._size = 0;
  }
  return *this;
}

SecureBuffer::~SecureBuffer() { release(_data, _size); }

void SecureBuffer::resize(std::size_t size) {
  if (size == _size) return;
  auto* fresh = allocate(size);
  // Must run before release wipes the old block. Growing from 16 to 32 copies 16 bytes and leaves
  // the other 16 zero; shrinking to 0 gives a null fresh and copies nothing.
  if (fresh && _data) std::memcpy(fresh, _data, std::min(size, _size));
  release(_data, _size);
  _data = fresh;
  _size = size;
}

void SecureBuffer::clear() {
  release(_data, _size);
  _data = nullptr;
  _size = 0;
}

bool operator==(const SecureBuffer& a, const SecureBuffer& b) {
  if (a._size != b._size) return false;
  return a._size == 0 || CRYPTO_memcmp(a._data, b._data, a._size) == 0;
}

}  // namespace nightdial
