#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/crypto/bytes.h"

namespace nightdial {

/// Bytes of key material: master keys, derived keys, decrypted private keys.
/// The memory is overwritten with OPENSSL_cleanse before it is given back,
/// whenever the buffer is destroyed, cleared, resized or assigned over, so
/// no copy of a key outlives the buffer that held it. Copies are deep (each
/// copy wipes itself); a moved-from buffer is empty.
class SecureBuffer {
 public:
  SecureBuffer() = default;
  /// `size` zero bytes.
  explicit SecureBuffer(std::size_t size);
  /// A copy of `bytes`.
  explicit SecureBuffer(ByteView bytes);
  /// A copy of the text's bytes (for passwords and PEM texts).
  static SecureBuffer fromText(std::string_view text);

  SecureBuffer(const SecureBuffer& other);
  SecureBuffer(SecureBuffer&& other) noexcept;
  SecureBuffer& operator=(const SecureBuffer& other);
  SecureBuffer& operator=(SecureBuffer&& other) noexcept;
  ~SecureBuffer();

  std::uint8_t* data() { return _data; }
  const std::uint8_t* data() const { return _data; }
  std::size_t size() const { return _size; }
  bool empty() const { return _size == 0; }
  std::uint8_t* begin() { return _data; }
  std::uint8_t* end() { return _data + _size; }
  const std::uint8_t* begin() const { return _data; }
  const std::uint8_t* end() const { return _data + _size; }
  std::uint8_t& operator[](std::size_t i) { return _data[i]; }
  std::uint8_t operator[](std::size_t i) const { return _data[i]; }

  ByteView view() const { return {_data, _size}; }
  operator ByteView() const { return view(); }
  /// The bytes read as text (a PEM or a password), valid while the buffer lives.
  std::string_view text() const { return asText(view()); }

  /// Changes the size, keeping the leading bytes; new bytes are zero.
  void resize(std::size_t size);
  /// Wipes and frees the bytes; the buffer is then empty.
  void clear();

  /// Compares in time that depends only on the sizes, not on where the
  /// first difference lies.
  friend bool operator==(const SecureBuffer& a, const SecureBuffer& b);

 private:
  std::uint8_t* _data = nullptr;
  std::size_t _size = 0;
};

namespace detail {
/// Called with the memory of every SecureBuffer right after it was wiped and
/// right before it is freed. Only tests install one, to see the wipe; nullptr
/// removes it.
using SecureBufferReleaseProbe = void (*)(const std::uint8_t* data, std::size_t size);
void setSecureBufferReleaseProbe(SecureBufferReleaseProbe probe);
}  // namespace detail

}  // namespace nightdial
