#include "auth/session/network_diagnosis.h"

#include <optional>

#include "auth/session/host_and_port.h"
#include "platform/trim.h"
#include "platform/url.h"

namespace nightdial {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kInterfaceTimeout{5000};
constexpr milliseconds kServerTimeout{5000};
constexpr milliseconds kBetweenTries{1000};
constexpr milliseconds kResolverTimeout{3000};
constexpr int kResolverPort = 443;

/// The address as a URL: as written when it names a scheme and a host, else
/// taken as an https address.
std::optional<Url> serverUrl(const std::string& address) {
  const std::string text = trimmed(address);
  if (text.empty()) return std::nullopt;
  if (auto url = Url::parse(text)) return url;
  return Url::parse("https://" + text);
}

/// The host as the resolver and the socket take it: an IPv6 address
/// without the brackets a URL puts round it.
std::string bareHost(const std::string& host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
  return host;
}

/// Runs `attempt` once more, a second after the first, when the first fails.
template <typename Attempt>
bool twoTries(const DiagnosisSteps& steps, Attempt attempt) {
  if (attempt()) return true;
  steps.sleep(kBetweenTries);
  return attempt();
}

/// Whether port 443 (or the entry's own port) of one of the resolvers takes
/// a TCP connection, tried in order.
bool internetReachable(const DiagnosisSteps& steps) {
  for (const auto& entry : steps.resolvers) {
    const auto target = splitHostAndPort(entry, kResolverPort);
    if (!target) continue;
    if (steps.connects(target->host, target->port, kResolverTimeout)) return true;
  }
  return false;
}

}  // namespace

NetworkStatus diagnoseConnection(const std::string& address, const DiagnosisSteps& steps) {
  const auto url = serverUrl(address);
  if (!url) return NetworkStatus::unknown;

  if (!steps.hasNetworkInterface(kInterfaceTimeout)) return NetworkStatus::offline;

  const std::string host = bareHost(url->host());
  if (!twoTries(steps, [&] { return steps.resolves(host, kServerTimeout); })) {
    return internetReachable(steps) ? NetworkStatus::unknownHost : NetworkStatus::offline;
  }

  // Url::port() is the port the address names, else 80 for http and 443 for
  // https.
  if (twoTries(steps, [&] { return steps.connects(host, url->port(), kServerTimeout); })) {
    return NetworkStatus::reachable;
  }
  return internetReachable(steps) ? NetworkStatus::unreachable : NetworkStatus::offline;
}

}  // namespace nightdial
