#include "auth/session/jwt_expiry.h"

#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "auth/oidc/login_document_limits.h"
#include "platform/crypto/base64.h"
#include "platform/outside_json.h"

namespace nightdial {

bool isJwtExpired(const std::string& token, std::chrono::system_clock::time_point now) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = token.find('.', start);
    parts.push_back(token.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  if (parts.size() != 3) throw std::runtime_error("Invalid token");
  nlohmann::json payload;
  try {
    const Bytes bytes = base64UrlDecode(parts[1]);
    payload = parseOutsideJson(asText(bytes), kJwtMaxBytes);
  } catch (const std::exception&) {
    throw std::runtime_error("Invalid payload");
  }
  if (!payload.is_object() || !payload.contains("exp") || !payload["exp"].is_number())
    throw std::runtime_error("Invalid payload");
  // Compared as seconds in floating point: an "exp" of any size the JSON
  // may hold stays on its side of `now`, where converting it into a clock
  // time would overflow and wrap a far-future expiry into the past.
  const double exp = payload["exp"].get<double>();
  return std::chrono::duration<double>(now.time_since_epoch()).count() > exp;
}

}  // namespace nightdial
