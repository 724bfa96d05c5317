/*
 * Wraps a client that the factory makes on first use, and sends a request through it at most
 * twice. Both attempts use the same instance, even if close detaches it in between; later requests
 * then get a new one.
 */
#include "platform/net/retry_idle_connection_client.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/log.h"

namespace nightdial {

RetryIdleConnectionClient::RetryIdleConnectionClient(Factory factory) : _factory(std::move(factory)) {}

std::shared_ptr<HttpClient> RetryIdleConnectionClient::inner() {
  // The lock covers the factory call, so concurrent first requests share one client. Sending
  // happens outside the lock, so requests can run in parallel.
  std::lock_guard lock(_mutex);
  if (!_inner) _inner = _factory();
  return _inner;
}

HttpResponse RetryIdleConnectionClient::send(const HttpRequest& request) {
  std::string method = request.method;
  std::transform(method.begin(), method.end(), method.begin(), [](unsigned char c) { return std::toupper(c); });
  const bool repeatable = method == "GET" || method == "HEAD" || method == "PUT" || method == "DELETE";
  auto client = inner();
  try {
    return client->send(request);
  } catch (const HttpConnectionError& error) {
    // Both conditions are needed: a POST is rethrown even when it never reached the server, and so
    // is a GET that may have reached it.
    if (!repeatable || !error.neverReachedServer()) throw;
    debugLog("RetryIdleConnectionClient",
             "Retrying " + method + " " + request.url + " after connection error: " + error.what());
  }
  // The same request once more, redirect policy and limits included; its
  // outcome is final.
  return client->send(request);
}

void RetryIdleConnectionClient::close() {
  std::shared_ptr<HttpClient> client;
  {
    std::lock_guard lock(_mutex);
    client.swap(_inner);
  }
  if (client) client->close();
}

}  // namespace nightdial
