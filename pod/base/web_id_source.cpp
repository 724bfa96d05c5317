#include "pod/base/web_id_source.h"

#include <mutex>

namespace nightdial {
namespace {

std::mutex providerMutex;
WebIdProvider& provider() {
  static WebIdProvider instance;
  return instance;
}

}  // namespace

void setWebIdProvider(WebIdProvider next) {
  std::lock_guard lock(providerMutex);
  provider() = std::move(next);
}

std::optional<std::string> sessionWebId() {
  WebIdProvider current;
  {
    std::lock_guard lock(providerMutex);
    current = provider();
  }
  // Called outside the lock: the provider may read the secure store.
  return current ? current() : std::nullopt;
}

}  // namespace nightdial
