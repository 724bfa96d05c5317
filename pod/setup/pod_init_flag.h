#pragma once

#include <string>

namespace nightdial {

class SecureStore;

/// The secure-store entry that remembers on this device that the Pod of the
/// logged-in user is set up for the app: "_pod_init_done_" + the app folder
/// name + "_" + the WebID. Throws NotLoggedInException("Cannot check
/// initialisation flag without logging in") without a WebID.
std::string podInitFlagName();

/// Writes the flag (value "true"). Failures of the store propagate.
void markPodStructureInitialised(SecureStore& store);

/// Deletes the flag if it is there. Never throws: without a login there is
/// no flag to delete, and any other failure is logged as
/// "clearPodStructureInitialised() failed: " + error.
void clearPodStructureInitialised(SecureStore& store);

/// Whether the flag is set ("true"). Never throws: without a login, or with a
/// store that cannot be read, it is not set (logged as
/// "podStructureInitialised() failed: " + error).
bool podStructureInitialised(SecureStore& store);

}  // namespace nightdial
