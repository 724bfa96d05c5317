#pragma once

#include <optional>
#include <string>

namespace nightdial {

struct HostAndPort {
  std::string host;
  int port = 0;
};

/// A "host", "host:port", "[IPv6]" or "[IPv6]:port" entry split into the
/// host (an IPv6 address without its brackets) and the port, `defaultPort`
/// when the entry names none. A text with more than one colon and no
/// brackets is a bare IPv6 address. Nothing for an empty host or a port
/// that is not a number from 1 to 65535.
std::optional<HostAndPort> splitHostAndPort(const std::string& entry, int defaultPort);

}  // namespace nightdial
