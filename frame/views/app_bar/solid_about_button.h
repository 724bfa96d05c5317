#pragma once

#include <gtkmm.h>

#include <string>

#include "frame/views/about/solid_about_config.h"

namespace nightdial {

class SolidAboutDialog;

/// The app bar's About button: an icon button (info_outline) named "About"
/// in a markdown tooltip, which opens the About dialog.
class SolidAboutButton {
 public:
  /// The button's markdown tooltip for `config`.
  static std::string effectiveTooltip(const SolidAboutConfig& config);

  /// The button inside its tooltip; the package information is read now,
  /// and a press opens the dialog with the name and version made from it.
  /// Made with Gtk::manage.
  static Gtk::Widget* build(const SolidAboutConfig& config);
  /// The button inside a widget made by build().
  static Gtk::Button* buttonOf(Gtk::Widget* built);

  /// The dialog on screen, if any (for tests).
  static SolidAboutDialog* shownDialog();
  /// Closes the dialog (tests and shutdown).
  static void closeDialog();
};

}  // namespace nightdial
