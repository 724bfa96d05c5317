/*
 * Keeps one retrying client in a static pointer that a mutex guards, makes it on demand and drops
 * it on close.
 */
#include "platform/net/pod_http_client.h"

#include <mutex>

#include "platform/net/curl_http_client.h"

namespace nightdial {
namespace {

std::mutex& clientMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<RetryIdleConnectionClient>& sharedClient() {
  static std::shared_ptr<RetryIdleConnectionClient> client;
  return client;
}

}  // namespace

std::shared_ptr<RetryIdleConnectionClient> podHttpClient() {
  std::lock_guard lock(clientMutex());
  auto& client = sharedClient();
  if (!client)
    client = std::make_shared<RetryIdleConnectionClient>([] { return std::make_shared<CurlHttpClient>(); });
  return client;
}

void closePodHttpClient() {
  std::shared_ptr<RetryIdleConnectionClient> client;
  {
    std::lock_guard lock(clientMutex());
    // Swapping empties the shared pointer under the lock, while the close below runs outside it,
    // so a slow close does not block callers of podHttpClient.
    client.swap(sharedClient());
  }
  if (client) client->close();
}

}  // namespace nightdial
