/*
 * Converts between bytes and hexadecimal text, two digits per byte with the high half first; empty
 * input gives empty output in both directions.
 */
#include "platform/crypto/hex.h"

#include "platform/crypto/crypto_error.h"

namespace nightdial {
namespace {

// Returns 0 to 15, or -1 for any other character, so 'c' and 'C' both give 12.
int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Written here rather than with OPENSSL_buf2hexstr, which puts colons
// between the bytes and uses upper case.
std::string toHex(ByteView bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 0x0f];
  }
  return out;
}

Bytes fromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) throw CryptoError("fromHex", "odd number of hexadecimal digits");
  Bytes out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = digitValue(hex[i]);
    const int lo = digitValue(hex[i + 1]);
    // The high digit is blamed first when both are bad; for "4G" the low one fails and the message
    // says position 1.
    if (hi < 0 || lo < 0) throw CryptoError("fromHex", "not a hexadecimal digit at position " + std::to_string(hi < 0 ? i : i + 1));
    // For "a7" this is 10 << 4 | 7, which is 167.
    out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
  }
  return out;
}

}  // namespace nightdial
