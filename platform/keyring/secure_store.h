#pragma once

#include <string.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/crypto/bytes.h"
#include "platform/crypto/secure_buffer.h"
#include "platform/secure_store_error.h"

namespace nightdial {

/// The secure store: secrets and session data, kept by name as strings in
/// the desktop keyring. Calls block (they talk to the keyring service), so
/// the app makes them off the UI thread through the async bridge.
/// Every operation throws `SecureStoreError` when the store cannot be used.
class SecureStore {
 public:
  virtual ~SecureStore() = default;

  /// The value stored under `key`, or nothing when there is none.
  virtual std::optional<std::string> read(const std::string& key) = 0;
  /// Stores `value` under `key`, replacing any earlier value.
  virtual void write(const std::string& key, const std::string& value) = 0;
  /// Removes the entry under `key`; a missing entry is not an error.
  virtual void remove(const std::string& key) = 0;
  /// Whether an entry exists under `key`.
  virtual bool containsKey(const std::string& key) = 0;

  /// The value under `key` handed over in wiped memory, for secrets such as
  /// the security key. This default goes through `read` and wipes the text
  /// it got; a store that talks to a real keyring overrides it so that no
  /// unwiped copy is made at all.
  virtual std::optional<SecureBuffer> readSecret(const std::string& key) {
    std::optional<std::string> value = read(key);
    if (!value) return std::nullopt;
    SecureBuffer secret = SecureBuffer::fromText(*value);
    explicit_bzero(value->data(), value->size());
    return secret;
  }
  /// Asks the keyring to unlock the collection holding the app's entries
  /// (on a desktop this shows its unlock prompt). Nothing to do when it is
  /// not locked; throws `SecureStoreError` (locked) when it stays locked.
  /// Only a user's own action calls it: the other calls never prompt.
  virtual void unlock() {}
  /// Stores the bytes of a secret under `key`, replacing any earlier value.
  /// This default goes through `write` with a text that it wipes afterwards.
  virtual void writeSecret(const std::string& key, ByteView value) {
    std::string text(asText(value));
    try {
      write(key, text);
    } catch (...) {
      explicit_bzero(text.data(), text.size());
      throw;
    }
    explicit_bzero(text.data(), text.size());
  }
};

}  // namespace nightdial
