#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nightdial {

/// Bytes that are not secret (ciphertexts, digests, signatures, salts, IVs).
/// Key material goes into SecureBuffer instead.
using Bytes = std::vector<std::uint8_t>;

/// A read-only view of bytes, accepted by every crypto call.
using ByteView = std::span<const std::uint8_t>;

/// The bytes of a text, as the crypto calls take them (UTF-8 stays UTF-8).
inline ByteView asBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

/// The bytes read as text, without any check or conversion.
inline std::string_view asText(ByteView bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace nightdial
