#pragma once

#include <optional>
#include <string>

#include "platform/keyring/secure_store.h"

namespace nightdial {

/// The secure store on the desktop keyring through libsecret and the
/// Secret Service. Entries live in the default collection under the app's
/// own schema "com.fenwright.nightdial", told apart by one attribute, "key",
/// which holds the entry's name. Safe to call from any thread.
class LibsecretSecureStore final : public SecureStore {
 public:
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
};

}  // namespace nightdial
