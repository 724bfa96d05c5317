/*
 * Supplies the login's addresses, commands and keyring wait, each looked up by its setting name
 * with a built-in default. List settings pass through `splitList`, and `defaultServer` falls back
 * on the first entry of `knownServers`. Nothing is cached here.
 */
#include "platform/login_settings.h"

#include <cstdlib>

#include "platform/settings.h"
#include "platform/trim.h"

namespace nightdial::settings {
namespace {

// Public Solid servers offered in the server field, the first being the
// default server. Tests replace them with NIGHTDIAL_KNOWN_SERVERS.
constexpr const char* kKnownServers =
    "https://solidcommunity.net,"
    "https://pods.solidcommunity.au,"
    "https://login.inrupt.com,"
    "https://solidweb.org,"
    "https://solidweb.me,"
    "https://teamid.live,"
    "https://trinpod.us,"
    "https://datapod.igrant.io,"
    "https://solid.redpencil.io,"
    "https://pod.playground.solidlab.be,"
    "https://use.id,"
    "https://inrupt.net";

}  // namespace

std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  // `<=` lets a trailing comma through: for "a," the last `start` is 2, the text's size, where
  // `substr` still gives an empty item that is dropped.
  while (start <= text.size()) {
    const auto comma = text.find(',', start);
    const auto end = comma == std::string::npos ? text.size() : comma;
    if (auto item = trimmed(text.substr(start, end - start)); !item.empty()) items.push_back(std::move(item));
    // Needed to end the loop, since npos + 1 wraps to 0 and would start over.
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return items;
}

std::vector<std::string> knownServers() {
  auto servers = splitList(value("NIGHTDIAL_KNOWN_SERVERS", kKnownServers));
  // A setting of only commas or blanks yields no items. Falling back to the fixed list keeps the
  // result non-empty, which `front()` in `defaultServer` relies on.
  if (servers.empty()) servers = splitList(kKnownServers);
  return servers;
}

std::string defaultServer() {
  const auto fromEnv = trimmed(value("NIGHTDIAL_DEFAULT_SERVER", ""));
  return fromEnv.empty() ? knownServers().front() : fromEnv;
}

std::string clientIdUrl() {
  return value("NIGHTDIAL_CLIENT_ID_URL", "https://apps.fenwright.com/nightdial/client-profile.jsonld");
}

std::vector<std::string> redirectUris() {
  return splitList(
      value("NIGHTDIAL_REDIRECT_URIS", "com.fenwright.nightdial://redirect,http://localhost:4400/redirect.html"));
}

std::string readmeUrl() { return value("NIGHTDIAL_README_URL", "https://apps.fenwright.com/nightdial/README.md"); }

std::string providersUrl() { return value("NIGHTDIAL_PROVIDERS_URL", "https://solidproject.org/users/get-a-pod"); }

std::vector<std::string> resolvers() { return splitList(value("NIGHTDIAL_RESOLVERS", "1.1.1.1,8.8.8.8")); }

std::string browserCommand() { return trimmed(value("NIGHTDIAL_BROWSER", "")); }

std::chrono::seconds keyringTimeout() {
  const auto text = value("NIGHTDIAL_KEYRING_TIMEOUT", "");
  char* end = nullptr;
  const long seconds = text.empty() ? 0 : std::strtol(text.c_str(), &end, 10);
  // The empty test comes first because `end` is still null when strtol was not called. "15" gives
  // 15 s, while "15s" stops at the "s" and gives 10 s, as do "0" and "-3".
  if (text.empty() || *end != '\0' || seconds <= 0) return std::chrono::seconds(10);
  return std::chrono::seconds(seconds);
}

}  // namespace nightdial::settings
