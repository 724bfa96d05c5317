#pragma once

namespace nightdial {

/// Whether this machine has the IPv6 loopback address ::1 (a socket can be
/// bound to it). Where it has not, no program can listen on it either.
bool ipv6LoopbackAvailable();

}  // namespace nightdial
