#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/keyring/secure_store.h"

namespace nightdial {

/// The secure store on the desktop keyring through libsecret and the
/// Secret Service. Entries live in the default collection under the app's
/// own schema "com.fenwright.nightdial", told apart by one attribute, "key",
/// which holds the entry's name. Safe to call from any thread.
///
/// No call waits longer than its limit: a keyring service that does not
/// answer fails the call with a SecureStoreError saying so. Reads, writes and
/// removals never show the keyring's unlock prompt: a locked keyring fails
/// them at once as locked, so that nothing the app does in the background
/// can leave the user facing a prompt or the app waiting for one. Only
/// `unlock` asks for the prompt.
class LibsecretSecureStore final : public SecureStore {
 public:
  /// `callLimit`: how long one read, write or removal may take
  /// (NIGHTDIAL_KEYRING_TIMEOUT, else 10 s); `unlockLimit`: how long the
  /// unlock prompt may stay unanswered.
  LibsecretSecureStore();
  LibsecretSecureStore(std::chrono::milliseconds callLimit, std::chrono::milliseconds unlockLimit);

  std::optional<std::string> read(const std::string& key) override;
  void write(const std::string& key, const std::string& value) override;
  void remove(const std::string& key) override;
  bool containsKey(const std::string& key) override;
  /// Looks the secret up with secret_password_lookup_sync and copies it
  /// straight into wiped memory; libsecret's own copy is wiped by
  /// secret_password_free.
  std::optional<SecureBuffer> readSecret(const std::string& key) override;
  /// Hands libsecret a NUL-terminated copy in wiped memory.
  void writeSecret(const std::string& key, ByteView value) override;
  /// Unlocks the default collection when it is locked, through the
  /// keyring's prompt; throws (locked) when it stays locked.
  void unlock() override;

 private:
  std::chrono::milliseconds _callLimit;
  std::chrono::milliseconds _unlockLimit;
};

}  // namespace nightdial
