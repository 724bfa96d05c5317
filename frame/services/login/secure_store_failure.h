#pragma once

#include <string>

namespace nightdial {

/// Whether an error the login side gave is the secure store's own (the
/// texts its errors carry): the keyring is locked, gone or refused the call.
inline bool isSecureStoreFailure(const std::string& text) {
  return text.find("secure store") != std::string::npos || text.find("KeyringLocked") != std::string::npos;
}

}  // namespace nightdial
