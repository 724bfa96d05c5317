#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "platform/net/http_client.h"

namespace nightdial {

/// An HTTP client that sends a request a second time when the first attempt
/// failed before the server could have acted on it
/// (`HttpConnectionError::neverReachedServer`), as happens when a kept-alive
/// connection was closed by the server while idle or no connection could be
/// opened. Only GET, HEAD, PUT and DELETE are repeated, since sending them
/// twice does no harm; a POST or PATCH is never sent again. A timeout, a
/// limit passed, a TLS failure, a bad URL or a connection lost after the
/// request went out is final.
class RetryIdleConnectionClient final : public HttpClient {
 public:
  using Factory = std::function<std::shared_ptr<HttpClient>()>;

  /// `factory` makes the wrapped client on first use.
  explicit RetryIdleConnectionClient(Factory factory);

  HttpResponse send(const HttpRequest& request) override;
  /// Closes the wrapped client, if it was made.
  void close() override;

 private:
  std::shared_ptr<HttpClient> inner();

  Factory _factory;
  std::mutex _mutex;
  std::shared_ptr<HttpClient> _inner;
};

}  // namespace nightdial
