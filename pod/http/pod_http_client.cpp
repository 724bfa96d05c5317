#include "pod/http/pod_http_client.h"

#include <mutex>
#include <stdexcept>

namespace nightdial {
namespace {

std::mutex& clientMutex() {
  static std::mutex m;
  return m;
}

struct Shared {
  std::shared_ptr<HttpClient> transport;
  std::shared_ptr<RetryIdleConnectionClient> client;
};

Shared& shared() {
  static Shared state;
  return state;
}

}  // namespace

void setPodHttpTransport(std::shared_ptr<HttpClient> transport) {
  std::lock_guard lock(clientMutex());
  shared().transport = std::move(transport);
  shared().client.reset();
}

std::shared_ptr<RetryIdleConnectionClient> podHttpClient() {
  std::lock_guard lock(clientMutex());
  auto& state = shared();
  if (!state.client) {
    if (!state.transport) throw std::runtime_error("No HTTP client is installed for Pod requests");
    state.client = std::make_shared<RetryIdleConnectionClient>([transport = state.transport] { return transport; });
  }
  return state.client;
}

void closePodHttpClient() {
  std::shared_ptr<RetryIdleConnectionClient> client;
  {
    std::lock_guard lock(clientMutex());
    client.swap(shared().client);
  }
  if (client) client->close();
}

}  // namespace nightdial
