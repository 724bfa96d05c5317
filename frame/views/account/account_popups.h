#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace Gtk {
class Widget;
}  // namespace Gtk

namespace nightdial {

class Page;

/// Opens the Create Account dialog for the Solid server `serverUrl` over the
/// window of `context`: email, password twice and the new Pod's name. Submit
/// creates the account and the Pod on the server's account API (on the login
/// side) and reports the outcome in a snack bar of the window of `context`;
/// the dialog stays open only when the email is registered already. `child`
/// is the app's first screen (the card does not need it in a dialog).
/// `done` runs once the dialog has closed, with whether an account was
/// created. UI thread.
void createAccountPopup(Gtk::Widget& context, std::function<std::unique_ptr<Page>()> child,
                        const std::string& serverUrl, std::function<void(bool created)> done);

/// How the Change Pod Password dialog ended.
struct ChangePasswordResult {
  /// Whether the password was changed.
  bool changed = false;
  /// Why the dialog could not be shown: a NotLoggedInException when no
  /// login is held or its WebID names no server, or the failure of asking
  /// for the login. Null otherwise.
  std::exception_ptr error;
};

/// Opens the Change Pod Password dialog for the account of the current
/// login over the window of `context`: email, the current password and the
/// new one twice. Submit changes the password on the login's server and
/// reports the outcome in a snack bar; the dialog stays open only when the
/// email or the current password is refused. `done` runs once the dialog
/// has closed, or at once with the error when it cannot be shown. UI
/// thread.
void changePasswordPopup(Gtk::Widget& context, std::function<void(ChangePasswordResult)> done);

/// changePasswordPopup as a menu entry offers it: when no login is held it
/// says "You must be signed in to change your Pod password." in red; other
/// failures are logged.
void offerChangePasswordPopup(Gtk::Widget& context);

}  // namespace nightdial
