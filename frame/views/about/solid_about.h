#pragma once

#include <gtkmm/widget.h>

#include <optional>
#include <string>

#include "frame/views/about/solid_about_config.h"

namespace nightdial {

class SolidAboutDialog;

/// What the platform's package information tells the About dialog; a field
/// is missing when it is unknown.
struct AboutPackageInfo {
  std::optional<std::string> name;
  std::optional<std::string> version;
  std::optional<std::string> buildNumber;
};

/// Opens the About dialog.
class SolidAbout {
 public:
  /// The package information of this build; on failure it logs "Error
  /// loading package info: " and the error and answers nothing known.
  static AboutPackageInfo readPackageInfo();

  /// The name shown: `applicationName`, else the package's name, else
  /// "Application".
  static std::string composeName(const SolidAboutConfig& config, const AboutPackageInfo& info);
  /// The version shown: version + "+" + build number when both are known,
  /// the version alone when only it is, else "1.0.0".
  static std::string composeVersion(const AboutPackageInfo& info);

  /// Reads the package information now and, while `context` is still
  /// shown, opens the dialog for it (the overflow menu's About).
  static void showDefaultAboutDialog(Gtk::Widget& context, const SolidAboutConfig& config);
  /// Opens the dialog with `name` and `version` over the window of
  /// `context`, replacing one already open.
  static void showAboutDialogHelper(const std::string& name, const std::string& version,
                                    const SolidAboutConfig& config, Gtk::Widget& context);

  /// The dialog on screen, if any.
  static SolidAboutDialog* shownDialog();
  /// Closes it (tests and shutdown).
  static void closeDialog();
};

}  // namespace nightdial
