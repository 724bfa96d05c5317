#pragma once

#include <string>

#include "auth/session/login_backend.h"

namespace nightdial {

/// The texts the login flow shows.
namespace loginMessages {
inline constexpr const char* secureStorage =
    "Cannot access secure storage. If your system keyring is locked, please unlock it and try again.";
inline constexpr const char* completeInBrowser = "Please complete the login process in your browser...";
inline constexpr const char* reusedSession = "Logged in with your previously saved session.";
inline constexpr const char* podIncomplete =
    "Your Pod directory structure is not initialised or is incomplete. Please log in to initialise your Pod.";
inline constexpr const char* unableToCheckPod = "Unable to check your Pod.";
inline constexpr const char* loggingIn = "Logging in...";
}  // namespace loginMessages

/// Whether a Pod that lacks `missing` only needs updating: its encryption
/// key file is there.
bool podNeedsOnlyUpdate(const PodStructure& missing);

/// The set-up announcement for the app named `appName` (its display name
/// goes into the text): initialUpdateSnackbarMsg for an update, else
/// initialStructureSnackbarMsg.
std::string podSetupAnnouncement(const std::string& appName, bool isUpdate);

}  // namespace nightdial
