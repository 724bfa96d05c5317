#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace nightdial {

/// The one error of the crypto wrapper. Its text names the call that failed
/// and, for OpenSSL calls, the library's reason, e.g.
/// "EVP_DecryptFinal_ex failed: bad decrypt". It never holds key material.
class CryptoError : public std::runtime_error {
 public:
  CryptoError(std::string call, const std::string& detail);

  /// The name of the call that failed ("EVP_DecryptFinal_ex", "argon2_ctx").
  const std::string& call() const { return _call; }

 private:
  std::string _call;
};

/// Throws a CryptoError for the OpenSSL call `call`, with the reasons on
/// OpenSSL's error queue (which it empties).
[[noreturn]] void throwOpenSslError(std::string_view call);

}  // namespace nightdial
