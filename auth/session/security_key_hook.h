#pragma once

#include <functional>

namespace nightdial {

/// Clears the user's security key at logout; `keepStored` keeps the copy in
/// the secure store. The security-key layer installs it; until then logout
/// has no security key to clear and the hook does nothing.
using SecurityKeyClearer = std::function<void(bool keepStored)>;

/// Installs the clearer for the whole process (an empty function removes
/// it). Thread-safe.
void setSecurityKeyClearer(SecurityKeyClearer clearer);

/// Runs the installed clearer, if any.
void clearSecurityKey(bool keepStored);

}  // namespace nightdial
