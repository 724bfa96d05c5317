#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "auth/session/login_backend.h"

namespace nightdial {

/// The steps of the network diagnosis, each replaceable so that tests use
/// loopback ports and a resolver of their own. Every step blocks for at most
/// its time-out.
struct DiagnosisSteps {
  /// Whether the device has a network interface other than loopback; a
  /// failure to list them counts as having one.
  std::function<bool(std::chrono::milliseconds timeout)> hasNetworkInterface;
  /// Whether `host` resolves to at least one address.
  std::function<bool(const std::string& host, std::chrono::milliseconds timeout)> resolves;
  /// Whether a TCP connection to host:port succeeds.
  std::function<bool(const std::string& host, int port, std::chrono::milliseconds timeout)> connects;
  /// The resolver addresses whose port 443 tells whether the internet is
  /// reachable (host or host:port).
  std::vector<std::string> resolvers;
  /// Waits between two tries.
  std::function<void(std::chrono::milliseconds)> sleep;
};

/// The real steps: the system's interface list, resolver and sockets, and
/// the resolvers of the settings.
DiagnosisSteps systemDiagnosisSteps();

/// Why `address` (a server address or a WebID, with or without a scheme)
/// cannot be reached.
NetworkStatus diagnoseConnection(const std::string& address, const DiagnosisSteps& steps = systemDiagnosisSteps());

}  // namespace nightdial
