/*
 * Builds the crypto wrapper's exception and fills it from OpenSSL's error queue, joining several
 * reasons with "; ".
 */
#include "platform/crypto/crypto_error.h"

#include <openssl/err.h>

namespace nightdial {

// The base class is initialised first, so the message reads `call` before it is moved into the
// member.
CryptoError::CryptoError(std::string call, const std::string& detail)
    : std::runtime_error(call + " failed: " + detail), _call(std::move(call)) {}

void throwOpenSslError(std::string_view call) {
  std::string reasons;
  while (unsigned long code = ERR_get_error()) {
    if (!reasons.empty()) reasons += "; ";
    if (const char* reason = ERR_reason_error_string(code)) {
      reasons += reason;
    } else {
      char buffer[256];
      ERR_error_string_n(code, buffer, sizeof buffer);
      reasons += buffer;
    }
  }
  if (reasons.empty()) reasons = "no reason given by OpenSSL";
  throw CryptoError(std::string(call), reasons);
}

}  // namespace nightdial
