#include "platform/http_limits.h"

#include <charconv>
#include <string>
#include <system_error>

#include "platform/log.h"
#include "platform/settings.h"

namespace nightdial {
namespace {

std::uint64_t positiveSetting(const char* name, std::uint64_t fallback, std::uint64_t largest) {
  const std::string text = settings::value(name, "");
  if (text.empty()) return fallback;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value == 0 || value > largest) {
    debugLog("HttpLimits", std::string(name) + " is not a usable whole number, keeping " + std::to_string(fallback) +
                               ": \"" + text + "\"");
    return fallback;
  }
  return value;
}

}  // namespace

HttpLimits httpLimitsFromSettings() {
  HttpLimits limits;
  limits.timeout = std::chrono::seconds(
      positiveSetting("NIGHTDIAL_HTTP_TIMEOUT", static_cast<std::uint64_t>(limits.timeout.count()), 31536000));
  limits.maxBodyBytes = positiveSetting("NIGHTDIAL_HTTP_MAX_BODY", limits.maxBodyBytes, 1ull << 40);
  return limits;
}

}  // namespace nightdial
