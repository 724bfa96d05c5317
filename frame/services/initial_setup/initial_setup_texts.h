#pragma once

#include <string>

namespace nightdial {

/// The app's name as the set-up wizard and the login flow's announcement
/// show it: "the App" when empty; otherwise its first character upper-cased
/// and a final "pod" written "Pod".
std::string appDisplayName(const std::string& appName);

// The set-up wizard's texts. Each takes the app's display name.

/// The login flow's message for a Pod without the app's folder.
std::string initialStructureSnackbarMsg(const std::string& app);
/// The login flow's message for a Pod that needs newer folders or files.
std::string initialUpdateSnackbarMsg(const std::string& app);
/// The wizard's explanation for a new Pod; `server` is left out when blank.
std::string initialStructureMsg(const std::string& app, const std::string& server);
/// The wizard's explanation for an update.
std::string initialUpdateMsg(const std::string& app);
/// The wizard's third title line.
std::string initialStructureTitleLine3(const std::string& app);

std::string submitButtonTooltip(const std::string& app);
std::string resourcesButtonTooltip(const std::string& app);
std::string logoutButtonTooltip(const std::string& app);

/// The texts that take no name.
namespace initialSetupTexts {
inline constexpr const char* titleLine1 = "Welcome to the Solid";
inline constexpr const char* setupTitleLine2 = "Personal Online Datastore Setup Wizard";
inline constexpr const char* updateTitleLine2 = "Personal Online Datastore Update Wizard";
inline constexpr const char* keyLabel = "SECURITY KEY";
inline constexpr const char* retypeLabel = "RETYPE SECURITY KEY";
inline constexpr const char* keysDoNotMatch = "Security keys do not match";
/// The message of an empty required field (our own wording).
inline constexpr const char* keyRequired = "Please enter a security key";
inline constexpr const char* retypeRequired = "Please retype the security key";
inline constexpr const char* keyTooltip =
    "**Security Key**\n\nA security key can be any string of characters that you can remember. The longer the "
    "better, with a mix of characters.";
inline constexpr const char* retypeTooltip =
    "**Retype Security Key**\n\nPlease retype your security key to ensure it is correct. We ask this to protect "
    "against loss of your data.";
inline constexpr const char* submit = "SUBMIT";
inline constexpr const char* resources = "RESOURCES";
inline constexpr const char* logout = "LOGOUT";
inline constexpr const char* creatingResources = "Creating resources...";
inline constexpr const char* setupFailedPrefix = "Setup failed: ";
inline constexpr const char* resourcesTitle = "Resources to be created";
inline constexpr const char* withinPrefix = "Within: ";
}  // namespace initialSetupTexts

}  // namespace nightdial
