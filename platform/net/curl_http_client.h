#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/net/http_client.h"

namespace nightdial {

/// The HTTP client on libcurl. TLS peers are always verified; only http and
/// https are spoken, redirects included. Redirects are followed here, hop by
/// hop, by the policy of `nextRedirectHop`, never by libcurl itself, so
/// that each hop gets credentials made for its own URL or none. Every
/// request has a time limit and a size cap for the body, its own or the
/// client's; past either the transfer stops at once and the request fails
/// with `HttpLimitError`. Connections are kept open and
/// reused: each libcurl handle holds its own connections, and finished
/// handles wait in a small pool, so the next request from any thread takes a
/// warm one while concurrent requests each get a handle of their own.
class CurlHttpClient final : public HttpClient {
 public:
  struct Options {
    /// Limit for establishing a connection (name lookup, TCP, TLS).
    std::chrono::milliseconds connectTimeout{std::chrono::seconds(30)};
    /// An exchange during which no byte arrives for this long is abandoned,
    /// so that a stalled server cannot hold a worker for ever while a slow
    /// but moving large download still completes.
    std::chrono::seconds stallTimeout{60};
    /// Limit for a whole request, redirects included, unless the request
    /// sets its own.
    std::chrono::milliseconds requestTimeout{std::chrono::seconds(60)};
    /// The largest response body accepted unless the request sets its own
    /// cap: 64 MiB.
    std::uint64_t maxBodyBytes = 64ull * 1024 * 1024;
    /// How many idle handles (with their open connections) are kept.
    std::size_t maxIdleHandles = 8;
  };

  CurlHttpClient();
  explicit CurlHttpClient(Options options);
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  HttpResponse send(const HttpRequest& request) override;
  void close() override;

 private:
  using Deadline = std::chrono::steady_clock::time_point;
  /// One request and its answer, without following a redirect.
  HttpResponse exchange(const HttpRequest& request, const std::string& method, Deadline deadline,
                        std::chrono::milliseconds limit, std::uint64_t maxBodyBytes);
  void* takeHandle(unsigned& generation);
  void returnHandle(void* handle, unsigned generation);

  Options _options;
  std::mutex _mutex;
  std::vector<void*> _idle;
  unsigned _generation = 0;
};

}  // namespace nightdial
