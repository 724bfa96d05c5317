#pragma once

#include <string>

namespace nightdial {

/// Whether an error the login side gave is the secure store's own (the
/// texts its errors carry): the keyring is locked, gone or refused the call.
/// A call to the login side that the keyring kept from answering in time
/// counts too.
inline bool isSecureStoreFailure(const std::string& text) {
  return text.find("secure store") != std::string::npos || text.find("KeyringLocked") != std::string::npos ||
         text.find("The keyring did not answer") != std::string::npos;
}

}  // namespace nightdial
