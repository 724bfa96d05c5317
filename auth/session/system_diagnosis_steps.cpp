#include "auth/session/system_diagnosis_steps.h"

#include <fcntl.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "auth/session/network_diagnosis.h"
#include "platform/login_settings.h"

namespace nightdial {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

/// The result of `work`, or nothing when it takes longer than `limit`.
///
/// getaddrinfo and getifaddrs have no time-out of their own. getaddrinfo_a
/// cannot stop a lookup that has begun either (gai_cancel answers
/// EAI_NOTCANCELED), so its request would have to outlive the call all the
/// same; a detached thread that shares the result with the caller is the
/// simpler form. A late answer is dropped when it arrives.
template <typename T>
std::optional<T> resultWithin(std::function<T()> work, milliseconds limit) {
  struct Shared {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<T> result;
  };
  auto shared = std::make_shared<Shared>();
  try {
    std::thread([shared, work = std::move(work)] {
      T result = work();
      std::lock_guard lock(shared->mutex);
      shared->result = std::move(result);
      shared->done.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return std::nullopt;  // no thread to be had: as if it took too long
  }
  std::unique_lock lock(shared->mutex);
  if (!shared->done.wait_for(lock, limit, [&] { return shared->result.has_value(); })) return std::nullopt;
  return std::move(shared->result);
}

struct SocketAddress {
  sockaddr_storage address{};
  socklen_t length = 0;
  int family = AF_UNSPEC;
};

/// The TCP addresses of host:port, or nothing when the lookup fails.
std::optional<std::vector<SocketAddress>> lookUp(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || found == nullptr) return std::nullopt;
  std::vector<SocketAddress> addresses;
  for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_addr == nullptr || entry->ai_addrlen > sizeof(sockaddr_storage)) continue;
    SocketAddress address;
    std::memcpy(&address.address, entry->ai_addr, entry->ai_addrlen);
    address.length = entry->ai_addrlen;
    address.family = entry->ai_family;
    addresses.push_back(address);
  }
  freeaddrinfo(found);
  if (addresses.empty()) return std::nullopt;
  return addresses;
}

/// Closes the descriptor when it goes out of scope.
class SocketHandle {
 public:
  explicit SocketHandle(int fd) : _fd(fd) {}
  ~SocketHandle() {
    if (_fd >= 0) ::close(_fd);
  }
  SocketHandle(const SocketHandle&) = delete;
  SocketHandle& operator=(const SocketHandle&) = delete;
  int fd() const { return _fd; }

 private:
  int _fd;
};

/// A non-blocking connect that waits at most until `deadline`.
bool connectsBefore(const SocketAddress& address, Clock::time_point deadline) {
  SocketHandle socket(::socket(address.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP));
  if (socket.fd() < 0) return false;
  if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address.address), address.length) == 0) return true;
  if (errno != EINPROGRESS) return false;
  for (;;) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd waiting{socket.fd(), POLLOUT, 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    int error = 0;
    socklen_t length = sizeof(error);
    if (::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) return false;
    return error == 0;
  }
}

}  // namespace

bool listsNetworkInterface(const ifaddrs* list) {
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr) continue;
    const int family = entry->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    if ((entry->ifa_flags & IFF_LOOPBACK) != 0 || (entry->ifa_flags & IFF_UP) == 0) continue;
    return true;
  }
  return false;
}

bool systemHasNetworkInterface(milliseconds timeout) {
  const auto answer = resultWithin<bool>(
      [] {
        ifaddrs* list = nullptr;
        if (getifaddrs(&list) != 0) return true;
        const bool found = listsNetworkInterface(list);
        freeifaddrs(list);
        return found;
      },
      timeout);
  return answer.value_or(true);
}

bool systemResolves(const std::string& host, milliseconds timeout) {
  if (host.empty()) return false;
  const auto answer = resultWithin<bool>([host] { return lookUp(host, 443).has_value(); }, timeout);
  return answer.value_or(false);
}

bool systemConnects(const std::string& host, int port, milliseconds timeout) {
  if (host.empty() || port < 1 || port > 65535) return false;
  const auto deadline = Clock::now() + timeout;
  const auto addresses =
      resultWithin<std::optional<std::vector<SocketAddress>>>([host, port] { return lookUp(host, port); }, timeout);
  if (!addresses || !*addresses) return false;
  for (const auto& address : **addresses) {
    if (Clock::now() >= deadline) return false;
    if (connectsBefore(address, deadline)) return true;
  }
  return false;
}

DiagnosisSteps systemDiagnosisSteps() {
  DiagnosisSteps steps;
  steps.hasNetworkInterface = systemHasNetworkInterface;
  steps.resolves = systemResolves;
  steps.connects = systemConnects;
  steps.resolvers = settings::resolvers();
  steps.sleep = [](milliseconds pause) { std::this_thread::sleep_for(pause); };
  return steps;
}

}  // namespace nightdial
