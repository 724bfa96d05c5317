#pragma once

#include <gtkmm.h>

#include <memory>
#include <string>

#include "frame/views/about/solid_about_config.h"

namespace nightdial {

/// The app bar's About button and the dialog it opens.
class SolidAboutButton {
 public:
  /// An icon button (info_outline) named "About" that opens the About
  /// dialog for `config`. Made with Gtk::manage.
  static Gtk::Button* build(const SolidAboutConfig& config);

  /// Opens GTK's standard About dialog over the window of `context`: the
  /// program name from `config` (two lines), the app's version, the icon
  /// when it can be loaded, and the text without its markdown marks. An
  /// About dialog already open is replaced.
  static void showAboutDialog(Gtk::Widget& context, const SolidAboutConfig& config);

  /// The dialog on screen, if any (for tests).
  static Gtk::AboutDialog* shownDialog();
  /// Closes the dialog (tests and shutdown).
  static void closeDialog();

  /// The icon of `config` at its size, from a GResource path or a file;
  /// empty when it cannot be read.
  static Glib::RefPtr<Gdk::Pixbuf> loadIcon(const SolidAboutConfig& config);
};

}  // namespace nightdial
