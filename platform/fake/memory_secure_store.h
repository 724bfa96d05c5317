#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/keyring/secure_store.h"

namespace nightdial {

/// A secure store in memory, for unit tests. `setLocked(true)` makes every
/// call fail the way a locked keyring does.
class MemorySecureStore final : public SecureStore {
 public:
  std::optional<std::string> read(const std::string& key) override {
    std::lock_guard lock(_mutex);
    failIfLocked("read", key);
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return it->second;
  }
  void write(const std::string& key, const std::string& value) override {
    std::lock_guard lock(_mutex);
    failIfLocked("write", key);
    _values[key] = value;
  }
  void remove(const std::string& key) override {
    std::lock_guard lock(_mutex);
    failIfLocked("delete", key);
    _values.erase(key);
  }
  bool containsKey(const std::string& key) override {
    std::lock_guard lock(_mutex);
    failIfLocked("read", key);
    return _values.count(key) > 0;
  }

  void setLocked(bool locked) {
    std::lock_guard lock(_mutex);
    _locked = locked;
  }

 private:
  void failIfLocked(const char* operation, const std::string& key) const {
    if (_locked)
      throw SecureStoreError(std::string("KeyringLocked: ") + operation + " of \"" + key +
                                 "\" failed: the collection is locked",
                             true);
  }

  std::mutex _mutex;
  bool _locked = false;
  std::map<std::string, std::string> _values;
};

}  // namespace nightdial
