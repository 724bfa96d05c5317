// Reads arbitrary text as a stored access token's expiry, as the session
// does at every start. The reader may refuse the text only with its
// "Invalid token" / "Invalid payload" runtime_error. The second half of the
// input is also wrapped as a well-formed token's payload, so that hostile
// JSON (huge, negative, fractional "exp" values) reaches the time arithmetic.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "auth/session/jwt_expiry.h"
#include "platform/crypto/base64.h"

namespace {

void check(const std::string& token) {
  try {
    (void)nightdial::isJwtExpired(token, std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000)));
  } catch (const std::runtime_error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  check(text);
  const nightdial::ByteView payload(data, size);
  check("eyJhbGciOiJFUzI1NiJ9." + nightdial::base64UrlEncode(payload) + ".c2ln");
  return 0;
}
