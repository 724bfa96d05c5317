#include "frame/views/login/logout_dialog.h"

#include "frame/services/login/current_web_id.h"
#include "frame/services/login/login_backend_access.h"
#include "frame/services/login/solid_login_browser_focus.h"
#include "frame/services/login/solid_login_status_notifier.h"
#include "frame/services/login/web_id_parts.h"
#include "frame/base/widget_context.h"
#include "platform/gtk/navigator.h"
#include "platform/log.h"
#include "platform/package_info.h"

namespace nightdial {
namespace {

// The owner itself is never deleted, so no GTK widget is destroyed by static destructors when the
// program exits. The alert below is held in the same way.
std::unique_ptr<LogoutDialog>& shownDialog() {
  static auto* dialog = new std::unique_ptr<LogoutDialog>();
  return *dialog;
}

std::unique_ptr<Gtk::MessageDialog>& shownAlert() {
  static auto* alert = new std::unique_ptr<Gtk::MessageDialog>();
  return *alert;
}

void showFailureAlert(Gtk::Window* parent, const std::string& appName) {
  auto alert = std::make_unique<Gtk::MessageDialog>("Logging out failed", false, Gtk::MESSAGE_ERROR,
                                                    Gtk::BUTTONS_NONE, true);
  if (parent) alert->set_transient_for(*parent);
  alert->set_title("Logging out failed");
  alert->set_secondary_text("Unable to logging out the " + appName + ", please try again later");
  alert->add_button("Dismiss", Gtk::RESPONSE_CLOSE);
  alert->set_default_response(Gtk::RESPONSE_CLOSE);
  alert->signal_response().connect([](int) {
    // Not destroyed inside its own signal: on the next turn.
    Glib::signal_idle().connect_once([] { shownAlert().reset(); });
    if (shownAlert()) shownAlert()->hide();
  });
  alert->show();
  // Storing the new alert destroys one still held from an earlier failure. The response handler
  // finds the alert through this owner, so it needs no pointer of its own.
  shownAlert() = std::move(alert);
}

}  // namespace

std::string LogoutDialog::displayAppName(const std::string& appName) {
  if (appName.empty()) return appName;
  // A ustring counts characters rather than bytes, so a first letter of several bytes is
  // upper-cased whole: "élan" becomes "Élan".
  const Glib::ustring name(appName);
  return name.substr(0, 1).uppercase() + name.substr(1);
}

std::string LogoutDialog::questionFor(const std::optional<std::string>& webId, const std::string& appName) {
  if (webId) {
    // A WebID that can't be parsed, or one without a user name, falls through to the general
    // question below.
    if (auto parts = WebIdParts::tryParse(*webId); parts && !parts->username.empty())
      return "Logout " + parts->username + " from " + parts->host + "?";
  }
  return "Logout from the remote Solid Server for " + displayAppName(appName) + "?";
}

LogoutDialog* LogoutDialog::current() { return shownDialog().get(); }
Gtk::MessageDialog* LogoutDialog::failureAlert() { return shownAlert().get(); }

LogoutDialog* LogoutDialog::show(Gtk::Widget& context, LoginPageFactory loginPage, std::function<void()> onLoggedOut) {
  auto* window = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  if (!window) {
    debugLog("LogoutDialog", "no window to show the logout dialog over");
    return nullptr;
  }
  // The new dialog is fully built before reset() destroys one that is still held, so at most one
  // stays owned.
  shownDialog().reset(new LogoutDialog(*window, context, std::move(loginPage), std::move(onLoggedOut)));
  shownDialog()->present();
  return shownDialog().get();
}

LogoutDialog::LogoutDialog(Gtk::Window& parent, Gtk::Widget& context, LoginPageFactory loginPage,
                           std::function<void()> onLoggedOut)
    : Gtk::Dialog("Confirm", parent, true),
      _loginPage(std::move(loginPage)),
      _onLoggedOut(std::move(onLoggedOut)),
      _parent(&parent),
      _context(context),
      _appName(packageInfo().appName) {
  set_resizable(false);
  set_default_size(360, -1);
  _content.set_margin_start(24);
  _content.set_margin_end(24);
  _content.set_margin_top(20);
  _content.set_margin_bottom(12);
  // The title inside the dialog too: not every window manager shows it.
  _heading.set_text("Confirm");
  _heading.set_xalign(0);
  Pango::AttrList attributes;
  auto bold = Pango::Attribute::create_attr_weight(Pango::WEIGHT_BOLD);
  auto size = Pango::Attribute::create_attr_scale(1.3);
  attributes.insert(bold);
  attributes.insert(size);
  _heading.set_attributes(attributes);
  _content.pack_start(_heading, false, false);
  _spinner.set_size_request(32, 32);
  _spinner.get_accessible()->set_name("Loading");
  _content.pack_start(_spinner, false, false);
  _question.set_line_wrap(true);
  _question.set_max_width_chars(40);
  _question.set_xalign(0);
  _question.set_selectable(false);
  _content.pack_start(_question, false, false);
  get_content_area()->pack_start(_content, true, true);
  _cancel = add_button("Cancel", Gtk::RESPONSE_CANCEL);
  _ok = add_button("OK", Gtk::RESPONSE_OK);
  _ok->set_sensitive(false);
  // The buttons keep off the dialog's edges.
  if (auto* actions = _ok->get_parent()) {
    actions->set_margin_end(16);
    actions->set_margin_bottom(16);
    actions->set_margin_start(16);
  }
  set_default_response(Gtk::RESPONSE_CANCEL);
  signal_response().connect([this](int response) { onResponse(response); });
  show_all();
  // show_all() has just made every child visible, so the question is hidden again until loaded()
  // has its text.
  _question.hide();
  _spinner.start();

  // Started last, because loaded() uses the widgets built above. An error also ends in loaded(),
  // without a WebID, so the user still gets a question and a working OK button.
  loadCurrentWebId(
      WebIdQuery::stored, [this](std::optional<std::string> webId) { loaded(webId); },
      [this](const std::string& error) {
        debugLog("LogoutDialog", "Error loading current webId: " + error);
        loaded(std::nullopt);
      },
      _lifetime.token());
}

// The callbacks capture this, so the lifetime is ended before the members they use are destroyed.
LogoutDialog::~LogoutDialog() { _lifetime.end(); }

void LogoutDialog::loaded(const std::optional<std::string>& webId) {
  _spinner.stop();
  _spinner.hide();
  _question.set_text(questionFor(webId, _appName));
  _question.show();
  _ok->set_sensitive(true);
  _ok->grab_focus();
}

void LogoutDialog::onResponse(int response) {
  // While the backend is working, Escape and the close button are ignored along with the disabled
  // buttons, so loggedOut() remains the step that closes the dialog.
  if (_busy) return;
  if (response == Gtk::RESPONSE_OK) {
    logout();
    return;
  }
  // Cancel, Escape, or the window's close button.
  close();
}

void LogoutDialog::logout() {
  _busy = true;
  _ok->set_sensitive(false);
  _cancel->set_sensitive(false);
  // The browser may have to show the provider's end-session page; the app
  // window, when it stays on top, is lowered for it.
  SolidLoginBrowserFocus::start();
  // The backend can fail in two ways, by answering false or by throwing. Both arrive in
  // loggedOut(), which uses the error text only for the log.
  withLoginBackend<bool>(
      [](LoginBackend& backend) { return backend.logoutPod(); },
      [this](bool success) { loggedOut(success, success ? "" : "the stored login is still there"); },
      [this](std::exception_ptr error) { loggedOut(false, describeError(error)); }, _lifetime.token());
}

void LogoutDialog::loggedOut(bool success, const std::string& error) {
  SolidLoginBrowserFocus::cancelPending();
  Gtk::Window* parent = _parent;
  if (!success) {
    debugLog("LogoutDialog", "logoutPod failed: " + error);
    // The name and the parent window are copied to locals, so the alert can be built after close()
    // has scheduled the end of this dialog.
    const std::string appName = displayAppName(_appName);
    close();
    showFailureAlert(parent, appName);
    return;
  }
  // The navigator is looked up before the login state changes, which
  // rebuilds the screens that asked.
  Gtk::Widget* asked = _context.widget();
  Navigator* navigator = asked ? Navigator::of(*asked) : nullptr;
  // Both callbacks are moved out, so the steps after close() don't depend on this dialog's
  // members.
  auto loginPage = std::move(_loginPage);
  auto onLoggedOut = std::move(_onLoggedOut);
  close();
  SolidLoginStatusNotifier::instance().markLoggedOut();
  // The callback runs after the status has changed and before the login page replaces the screens,
  // so it finds the app already logged out.
  if (onLoggedOut) onLoggedOut();
  if (!navigator) {
    debugLog("LogoutDialog", "no navigator to show the login page in");
    return;
  }
  // The logout is already done at this point, so an exception from making or showing the page is
  // only logged and doesn't undo it.
  try {
    if (loginPage) navigator->replaceAll(loginPage());
  } catch (const std::exception& e) {
    debugLog("LogoutDialog", std::string("no login page: ") + e.what());
  }
}

void LogoutDialog::close() {
  hide();
  // Ended at once rather than in the destructor, since a backend answer could arrive before the
  // idle turn.
  _lifetime.end();
  // Not destroyed inside its own signal: on the next turn.
  Glib::signal_idle().connect_once([this] {
    // Only the address is compared, without touching the object, because show() may have destroyed
    // this dialog by replacing it.
    if (shownDialog().get() == this) shownDialog().reset();
  });
}

}  // namespace nightdial
