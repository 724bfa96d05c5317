#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace nightdial {

/// A failure of the secure store. The text carries the reason given by the
/// keyring service (the D-Bus or libsecret message), so that callers can
/// tell a sandbox refusal from a locked keyring from anything else.
class SecureStoreError : public std::runtime_error {
 public:
  SecureStoreError(const std::string& message, bool locked) : std::runtime_error(message), _locked(locked) {}

  /// True when the keyring holding the app's entries is locked and could not
  /// be unlocked. The text then begins with "KeyringLocked: ".
  bool isLocked() const { return _locked; }

 private:
  bool _locked;
};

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
};

}  // namespace nightdial
