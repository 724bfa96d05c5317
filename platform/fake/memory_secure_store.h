#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/keyring/secure_store.h"

namespace nightdial {

/// A secure store in memory, for unit tests. `setLocked(true)` makes every
/// call fail the way a locked keyring does; `failNext` makes the next call
/// of one operation fail with a message of the test's choosing. Secrets go
/// through the default readSecret/writeSecret over read/write; the counts
/// show which way a caller went.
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
    failIfAsked("write");
    _values[key] = value;
  }
  void remove(const std::string& key) override {
    std::lock_guard lock(_mutex);
    failIfLocked("delete", key);
    failIfAsked("delete");
    _values.erase(key);
  }
  bool containsKey(const std::string& key) override {
    std::lock_guard lock(_mutex);
    failIfLocked("read", key);
    return _values.count(key) > 0;
  }

  std::optional<SecureBuffer> readSecret(const std::string& key) override {
    {
      std::lock_guard lock(_mutex);
      ++_secretReads;
    }
    return SecureStore::readSecret(key);
  }
  void writeSecret(const std::string& key, ByteView value) override {
    {
      std::lock_guard lock(_mutex);
      ++_secretWrites;
    }
    SecureStore::writeSecret(key, value);
  }

  /// The next `operation` ("write" or "delete") fails with `message`.
  void failNext(const std::string& operation, const std::string& message) {
    std::lock_guard lock(_mutex);
    _failures[operation] = message;
  }
  int secretReads() {
    std::lock_guard lock(_mutex);
    return _secretReads;
  }
  int secretWrites() {
    std::lock_guard lock(_mutex);
    return _secretWrites;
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

  void failIfAsked(const std::string& operation) {
    auto it = _failures.find(operation);
    if (it == _failures.end()) return;
    const std::string message = it->second;
    _failures.erase(it);
    throw SecureStoreError(message, false);
  }

  std::mutex _mutex;
  bool _locked = false;
  std::map<std::string, std::string> _failures;
  int _secretReads = 0;
  int _secretWrites = 0;
  std::map<std::string, std::string> _values;
};

}  // namespace nightdial
