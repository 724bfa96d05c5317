/*
 * Builds the HTTP client of the process from the defaults in Options, two of which the settings
 * can override. Each setting must parse completely and lie within a range; a refused value is
 * logged and the default stays.
 */
#include "platform/net/http_clients.h"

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
  // The end check refuses trailing text: "60s" parses as 60 but stops at the "s", so the fallback
  // is used. A sign or leading space already fails in from_chars.
  if (error != std::errc() || end != text.data() + text.size() || value == 0 || value > largest) {
    debugLog("HttpClients", std::string(name) + " is not a usable whole number, keeping " + std::to_string(fallback) +
                                ": \"" + text + "\"");
    return fallback;
  }
  return value;
}

}  // namespace

CurlHttpClient::Options httpOptionsFromSettings() {
  CurlHttpClient::Options options;
  // A year in seconds, and a TiB, are far beyond any use and keep the
  // arithmetic on them safe.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(options.requestTimeout).count();
  // The fallback is passed in seconds, the unit of the setting: 60000 ms becomes 60.
  options.requestTimeout =
      std::chrono::seconds(positiveSetting("NIGHTDIAL_HTTP_TIMEOUT", static_cast<std::uint64_t>(seconds), 31536000));
  options.maxBodyBytes = positiveSetting("NIGHTDIAL_HTTP_MAX_BODY", options.maxBodyBytes, 1ull << 40);
  return options;
}

HttpClients makeHttpClients() { return HttpClients{std::make_shared<CurlHttpClient>(httpOptionsFromSettings())}; }

}  // namespace nightdial
