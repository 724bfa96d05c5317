#include "auth/oidc/ipv6_loopback.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nightdial {

bool ipv6LoopbackAvailable() {
  const int sock = ::socket(AF_INET6, SOCK_STREAM, 0);
  if (sock < 0) return false;  // no IPv6 at all
  int yes = 1;
  ::setsockopt(sock, IPPROTO_IPV6, IPV6_V6ONLY, &yes, sizeof(yes));
  sockaddr_in6 address{};
  address.sin6_family = AF_INET6;
  address.sin6_addr = in6addr_loopback;
  address.sin6_port = 0;  // any free port: only the address is in question
  const bool bound = ::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(sock);
  return bound;
}

}  // namespace nightdial
