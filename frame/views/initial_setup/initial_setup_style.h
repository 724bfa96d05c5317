#pragma once

namespace nightdial {

/// The set-up wizard's style classes (their rules, with the wizard's fixed
/// colours, are in the generated style sheet, theme_css_initial_setup.cpp).
namespace setupStyle {
inline constexpr const char* screen = "nightdial-setup-screen";
inline constexpr const char* keyField = "nightdial-setup-key-field";
inline constexpr const char* keyCaption = "nightdial-setup-key-caption";
inline constexpr const char* visibilityToggle = "nightdial-setup-visibility";
inline constexpr const char* fieldError = "nightdial-setup-field-error";
/// "SUBMIT": outlined, blue.
inline constexpr const char* submitButton = "nightdial-setup-submit";
/// "RESOURCES" and "LOGOUT": grey bold text buttons.
inline constexpr const char* textButton = "nightdial-setup-text-button";
inline constexpr const char* webId = "nightdial-setup-web-id";
/// The resources dialog's card, its "Within" line and its rows.
inline constexpr const char* resourcesWindow = "nightdial-resources-window";
inline constexpr const char* resourcesCard = "nightdial-resources-card";
inline constexpr const char* resourcesWithin = "nightdial-resources-within";
inline constexpr const char* resourcesList = "nightdial-resources-list";

/// The welcome block's circle and the icon in it (drawn in the colours
/// these classes give).
inline constexpr const char* welcomeCircle = "nightdial-setup-welcome-circle";
inline constexpr const char* welcomeIcon = "nightdial-setup-welcome-icon";
/// The resource list's icons: folders and files.
inline constexpr const char* folderIcon = "nightdial-resources-folder-icon";
inline constexpr const char* fileIcon = "nightdial-resources-file-icon";

/// The Material icons the wizard and its dialog draw.
namespace setupIcons {
inline constexpr const char* back = "arrow_back";
inline constexpr const char* setUp = "playlist_add";
inline constexpr const char* update = "system_update";
inline constexpr const char* person = "person";
inline constexpr const char* show = "visibility";
inline constexpr const char* hide = "visibility_off";
inline constexpr const char* close = "close";
inline constexpr const char* folder = "folder";
inline constexpr const char* file = "insert_drive_file";
inline constexpr const char* all[] = {back, setUp, update, person, show, hide, close, folder, file};
}  // namespace setupIcons
}  // namespace setupStyle

}  // namespace nightdial
