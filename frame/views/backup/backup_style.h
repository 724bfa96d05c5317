#pragma once

namespace nightdial {

/// The backup dialogs' style classes (their colours in theme_css_backup.cpp)
/// and the Material icons they show.
namespace backupStyle {

/// The dialogs' title text and the section headings.
inline constexpr const char* title = "nightdial-backup-title";
inline constexpr const char* sectionHeading = "nightdial-backup-section";
/// The explanation under the heading.
inline constexpr const char* intro = "nightdial-backup-intro";
/// A result message box, with one of the three kinds.
inline constexpr const char* message = "nightdial-backup-message";
inline constexpr const char* success = "nightdial-backup-success";
inline constexpr const char* error = "nightdial-backup-error";
inline constexpr const char* notice = "nightdial-backup-notice";
/// The dialog that asks for the security keys: its field labels read as
/// the dialog's own labels, not in the key card's grey.
inline constexpr const char* keysDialog = "nightdial-backup-keys";
/// The icon beside a dialog's title, in the primary colour.
inline constexpr const char* titleIcon = "nightdial-backup-title-icon";
/// The icon of the warning dialog, in the error colour.
inline constexpr const char* warningIcon = "nightdial-backup-warning-icon";

namespace icons {
inline constexpr const char* title = "backup";
inline constexpr const char* exportBackup = "download";
inline constexpr const char* importBackup = "upload";
inline constexpr const char* success = "check_circle";
inline constexpr const char* error = "error_outline";
inline constexpr const char* notice = "info_outline";
inline constexpr const char* warning = "warning";
inline constexpr const char* closeApp = "exit_to_app";
}  // namespace icons

}  // namespace backupStyle
}  // namespace nightdial
