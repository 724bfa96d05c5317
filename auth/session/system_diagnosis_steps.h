#pragma once

#include <ifaddrs.h>

#include <chrono>
#include <string>

namespace nightdial {

/// Whether the list holds an interface that is up, is not loopback and has
/// an IPv4 or IPv6 address.
bool listsNetworkInterface(const ifaddrs* list);

/// The system's interface list, read within `timeout`; a list that cannot be
/// read, or is not read in time, counts as holding an interface.
bool systemHasNetworkInterface(std::chrono::milliseconds timeout);

/// Whether the system's resolver finds an address for `host` within
/// `timeout`.
bool systemResolves(const std::string& host, std::chrono::milliseconds timeout);

/// Whether a TCP connection to one of the addresses of `host` on `port` is
/// established within `timeout` (name lookup included); the connection is
/// closed again at once.
bool systemConnects(const std::string& host, int port, std::chrono::milliseconds timeout);

}  // namespace nightdial
