#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "frame/base/widget_context.h"
#include "platform/async.h"

namespace nightdial {

class Page;

/// Asks whether to log out, and logs out on OK. While the app's name and the
/// WebID load it shows a spinner; then "Confirm" with "Logout " + user +
/// " from " + host + "?" (or, for a WebID without a user name, "Logout from
/// the remote Solid Server for " + app name + "?") and the buttons OK and
/// Cancel (Escape cancels too). OK logs out at the Pod's provider; when that
/// succeeds the login status is cleared, `onLoggedOut` runs and the login
/// page becomes the window's only page. When it fails the dialog closes and
/// an alert "Logging out failed" says so; the login stays.
///
/// A modal dialog over the window of `context`; it closes itself.
class LogoutDialog : public Gtk::Dialog {
 public:
  using LoginPageFactory = std::function<std::unique_ptr<Page>()>;

  /// Shows the dialog over the window of `context` (a widget inside a
  /// navigator's page). `loginPage` makes the page shown after a logout.
  static LogoutDialog* show(Gtk::Widget& context, LoginPageFactory loginPage, std::function<void()> onLoggedOut);

  /// The dialog shown now, if any (one at a time).
  static LogoutDialog* current();
  /// The failure alert shown now, if any.
  static Gtk::MessageDialog* failureAlert();

  /// The question, once loaded ("" while loading).
  std::string question() const { return _question.get_text(); }
  bool loading() const { return _spinner.get_visible(); }
  Gtk::Button* okButton() { return _ok; }
  Gtk::Button* cancelButton() { return _cancel; }

  /// The question for a WebID and an app name.
  static std::string questionFor(const std::optional<std::string>& webId, const std::string& appName);
  /// The app name with its first letter upper-cased.
  static std::string displayAppName(const std::string& appName);

  ~LogoutDialog() override;

 private:
  LogoutDialog(Gtk::Window& parent, Gtk::Widget& context, LoginPageFactory loginPage,
               std::function<void()> onLoggedOut);
  void loaded(const std::optional<std::string>& webId);
  void onResponse(int response);
  void logout();
  void loggedOut(bool success, const std::string& error);
  void close();

  LoginPageFactory _loginPage;
  std::function<void()> _onLoggedOut;
  Gtk::Window* _parent;
  WidgetContext _context;
  std::string _appName;
  Gtk::Box _content{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::Label _heading;
  Gtk::Spinner _spinner;
  Gtk::Label _question;
  Gtk::Button* _ok = nullptr;
  Gtk::Button* _cancel = nullptr;
  bool _busy = false;
  Lifetime _lifetime;
};

}  // namespace nightdial
