/*
 * Draws random bytes from OpenSSL for plain buffers, key buffers and UUIDs, all through one
 * filling loop that throws if the generator fails.
 */
#include "platform/crypto/random.h"

#include <climits>

#include <openssl/rand.h>

#include "platform/crypto/crypto_error.h"
#include "platform/crypto/hex.h"

namespace nightdial {
namespace {

void fill(std::uint8_t* data, std::size_t count) {
  while (count > 0) {
    // RAND_bytes takes an int length, so larger requests go in pieces of at most INT_MAX; a count
    // of zero makes no call.
    const int chunk = count > INT_MAX ? INT_MAX : static_cast<int>(count);
    if (RAND_bytes(data, chunk) != 1) throwOpenSslError("RAND_bytes");
    data += chunk;
    count -= static_cast<std::size_t>(chunk);
  }
}

}  // namespace

Bytes randomBytes(std::size_t count) {
  Bytes out(count);
  fill(out.data(), count);
  return out;
}

SecureBuffer randomKey(std::size_t count) {
  SecureBuffer out(count);
  fill(out.data(), count);
  return out;
}

std::string randomUuidV4() {
  Bytes b = randomBytes(16);
  // Only the high half changes: 0xab becomes 0x4b, so the third group starts with 4.
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0f) | 0x40);  // version 4
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
  const std::string hex = toHex(b);
  // The 32 digits split as 8-4-4-4-12, and four hyphens make 36 characters.
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20, 12);
}

}  // namespace nightdial
