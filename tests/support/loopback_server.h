#pragma once

#include <httplib.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

namespace nightdial::test {

/// A cpp-httplib server on 127.0.0.1 and a free port, run on its own thread
/// for the life of the object. Register handlers on `server()` before the
/// first request. It notes the client port of every request, so that tests
/// can count the connections the client opened.
class LoopbackServer {
 public:
  LoopbackServer() {
    // cpp-httplib closes a connection after 5 requests by default, which
    // would hide whether the client keeps its connections.
    _server.set_keep_alive_max_count(100000);
    // Without it the answer's header and body segments wait on the
    // client's delayed acknowledgement, 40 ms per kept-alive request.
    _server.set_tcp_nodelay(true);
    _server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
      std::lock_guard lock(_mutex);
      _clientPorts.insert(request.remote_port);
      ++_requests;
      return httplib::Server::HandlerResponse::Unhandled;
    });
    _port = _server.bind_to_any_port("127.0.0.1");
    if (_port <= 0) throw std::runtime_error("could not bind a loopback port");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    for (int i = 0; i < 200 && !_server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~LoopbackServer() {
    _server.stop();
    if (_thread.joinable()) _thread.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  httplib::Server& server() { return _server; }
  int port() const { return _port; }
  /// "http://127.0.0.1:<port>" followed by `path`.
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

  /// How many distinct connections have carried requests so far.
  std::size_t connections() {
    std::lock_guard lock(_mutex);
    return _clientPorts.size();
  }
  std::size_t requests() {
    std::lock_guard lock(_mutex);
    return _requests;
  }

  /// Called from a handler: resets the connection that carried `request`
  /// (a TCP RST, no answer at all), as a server does when it drops a
  /// connection it had kept alive. cpp-httplib does not hand handlers the
  /// socket, so it is found by its two ports; the descriptor number is then
  /// pointed at /dev/null, which closes the socket with the reset while
  /// cpp-httplib's later reads, writes and close stay harmless.
  void resetConnection(const httplib::Request& request) const {
    for (int fd = 3; fd < 4096; ++fd) {
      sockaddr_in local{}, peer{};
      socklen_t length = sizeof(local);
      if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET) continue;
      length = sizeof(peer);
      if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) continue;
      if (ntohs(local.sin_port) != _port || ntohs(peer.sin_port) != request.remote_port) continue;
      linger hard{1, 0};
      setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
      const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
      dup2(null, fd);
      ::close(null);
      return;
    }
    throw std::runtime_error("connection to reset not found");
  }

 private:
  httplib::Server _server;
  int _port = 0;
  std::thread _thread;
  std::mutex _mutex;
  std::set<int> _clientPorts;
  std::size_t _requests = 0;
};

/// A free port on 127.0.0.1 (bound once and released).
inline int freeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("no free loopback port");
  ::close(fd);
  return ntohs(address.sin_port);
}

}  // namespace nightdial::test
