/*
 * Splits an entry by its leading bracket or its colons and passes both texts to make(), which
 * reads an empty port text as the default port, so splitHostAndPort() itself must refuse a
 * trailing colon.
 */
#include "auth/session/host_and_port.h"

#include <algorithm>
#include <cctype>

namespace nightdial {
namespace {

std::optional<int> portNumber(const std::string& text) {
  // Five digits at most keep std::stoi within int; "99999" gets through here and fails the range
  // check below.
  if (text.empty() || text.size() > 5) return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
    return std::nullopt;
  }
  const int port = std::stoi(text);
  if (port < 1 || port > 65535) return std::nullopt;
  return port;
}

std::optional<HostAndPort> make(std::string host, const std::string& portText, int defaultPort) {
  if (host.empty()) return std::nullopt;
  if (portText.empty()) return HostAndPort{std::move(host), defaultPort};
  const auto port = portNumber(portText);
  if (!port) return std::nullopt;
  return HostAndPort{std::move(host), *port};
}

}  // namespace

std::optional<HostAndPort> splitHostAndPort(const std::string& entry, int defaultPort) {
  if (!entry.empty() && entry.front() == '[') {
    const auto close = entry.find(']');
    if (close == std::string::npos) return std::nullopt;
    const std::string rest = entry.substr(close + 1);
    // "[::1]:8080" leaves ":8080", giving host "::1" and port 8080; "[::1]x" and "[::1]:" are
    // refused.
    if (!rest.empty() && (rest.front() != ':' || rest.size() == 1)) return std::nullopt;
    return make(entry.substr(1, close - 1), rest.empty() ? std::string() : rest.substr(1), defaultPort);
  }
  const auto colon = entry.find(':');
  if (colon == std::string::npos) return make(entry, "", defaultPort);
  if (entry.find(':', colon + 1) != std::string::npos) return make(entry, "", defaultPort);
  // Without this, "host:" would silently get the default port.
  if (colon + 1 == entry.size()) return std::nullopt;
  return make(entry.substr(0, colon), entry.substr(colon + 1), defaultPort);
}

}  // namespace nightdial
