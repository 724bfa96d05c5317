/*
 * Computes SHA-2 digests and HMAC-SHA-256 through OpenSSL's one-shot calls, turning a failure into
 * a CryptoError. Each call clears the error queue first, so that the exception carries only its
 * own reasons.
 */
#include "platform/crypto/digest.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include "platform/crypto/crypto_error.h"

namespace nightdial {
namespace {

// `length` must be at least the digest size of `name`, because OpenSSL writes into `out` without
// being told its capacity.
Bytes digest(const char* name, std::size_t length, ByteView data) {
  ERR_clear_error();
  Bytes out(length);
  std::size_t written = 0;
  if (EVP_Q_digest(nullptr, name, nullptr, data.data(), data.size(), out.data(), &written) != 1)
    throwOpenSslError("EVP_Q_digest");
  out.resize(written);
  return out;
}

}  // namespace

Bytes sha224(ByteView data) { return digest("SHA224", 28, data); }

Bytes sha256(ByteView data) { return digest("SHA256", 32, data); }

Bytes hmacSha256(ByteView key, ByteView data) {
  ERR_clear_error();
  Bytes out(32);
  std::size_t written = 0;
  // An empty key is legal for HMAC; OpenSSL wants a non-null pointer for it.
  static const std::uint8_t noKey = 0;
  if (!EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, key.empty() ? &noKey : key.data(), key.size(),
                 data.data(), data.size(), out.data(), out.size(), &written))
    throwOpenSslError("EVP_Q_mac");
  out.resize(written);
  return out;
}

}  // namespace nightdial
