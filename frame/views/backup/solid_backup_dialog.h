#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Gtk {
class Widget;
}

namespace nightdial {

class SolidBackupDialogWindow;

/// The backup dialog: export the app's data folder to an encrypted backup
/// file on this device, or restore one (after which the program ends).
class SolidBackupDialog {
 public:
  /// Opens the dialog over the window of `context`.
  static void show(Gtk::Widget& context);

  /// How the program ends after a restore. By default the running
  /// application quits (the program then exits with status 0); tests
  /// install their own.
  static void setCloseApp(std::function<void()> closeApp);
  static void closeApp();

  /// Where the file dialogs are skipped: tests install the path they
  /// choose (empty: cancelled). Unset, the platform's native dialogs ask.
  using PathChooser = std::function<std::string(bool save, const std::string& suggestedName)>;
  static void setPathChooser(PathChooser chooser);
};

}  // namespace nightdial
