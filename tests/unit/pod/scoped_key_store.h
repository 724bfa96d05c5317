#pragma once

#include <memory>
#include <utility>

#include "platform/fake/memory_secure_store.h"
#include "pod/keys/key_manager.h"

namespace nightdial::test {

/// The process-wide key state on an in-memory secure store for the life of
/// the object (a member of a test's fixture): emptied when it starts and
/// again when it ends, so no key outlives the test.
class ScopedKeyStore {
 public:
  explicit ScopedKeyStore(std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>())
      : store(std::move(store)) {
    KeyManager::instance().setSecureStore(this->store);
    KeyManager::instance().clear();
  }
  ~ScopedKeyStore() {
    KeyManager::instance().clear();
    KeyManager::instance().setSecureStore(nullptr);
  }
  ScopedKeyStore(const ScopedKeyStore&) = delete;
  ScopedKeyStore& operator=(const ScopedKeyStore&) = delete;

  std::shared_ptr<MemorySecureStore> store;
};

}  // namespace nightdial::test
