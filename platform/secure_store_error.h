#pragma once

#include <stdexcept>
#include <string>

namespace nightdial {

/// A failure of the secure store. The text carries the reason given by the
/// keyring service (the D-Bus or libsecret message), so that callers can
/// tell a sandbox refusal from a locked keyring from anything else.
///
/// Defined whole in this header, so that the program recognises it by type
/// when it comes from the login module.
class SecureStoreError : public std::runtime_error {
 public:
  SecureStoreError(const std::string& message, bool locked) : std::runtime_error(message), _locked(locked) {}

  /// True when the keyring holding the app's entries is locked and could not
  /// be unlocked. The text then begins with "KeyringLocked: ".
  bool isLocked() const { return _locked; }

 private:
  bool _locked;
};

}  // namespace nightdial
