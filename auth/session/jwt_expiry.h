#pragma once

#include <chrono>
#include <string>

namespace nightdial {

/// Whether the JWT's "exp" claim (seconds since the epoch) lies before
/// `now`. Throws std::runtime_error "Invalid token" for a text that is not
/// three dot-separated parts, "Invalid payload" when the middle part is not
/// base64url JSON with a numeric "exp".
bool isJwtExpired(const std::string& token,
                  std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace nightdial
