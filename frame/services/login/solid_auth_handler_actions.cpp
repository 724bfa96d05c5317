// The frame's login and logout entry points: what the app bar, the status
// bar and the drawer run.
#include <gtkmm.h>

#include "frame/services/login/current_web_id.h"
#include "frame/services/login/login_backend_access.h"
#include "frame/services/login/solid_auth_handler.h"
#include "frame/services/profile/solid_profile_service.h"
#include "frame/views/login/logout_dialog.h"
#include "frame/views/snack_bar.h"
#include "frame/base/widget_context.h"
#include "platform/async.h"
#include "platform/gtk/navigator.h"
#include "platform/log.h"
#include "pod/key_status/security_key_notifier.h"

namespace nightdial {
namespace {

/// Results of the handler's own reads: it lives for the whole run, the
/// screen that asked may not, which each step checks.
Lifetime& handlerLifetime() {
  static auto* lifetime = new Lifetime();
  return *lifetime;
}

/// The login just ended takes its security key status with it.
void resetSecurityKeyStatus() { SecurityKeyNotifier::instance().reset(); }

void showAuthError(const WidgetContext& context, const std::string& error) {
  debugLog("SolidAuthHandler", "handleAuthAction: " + error);
  showSnackBar(context, "Authentication error: " + error);
}

}  // namespace

void SolidAuthHandler::handleAuthAction(Gtk::Widget& context) {
  const WidgetContext asked(context);
  if (!mayHoldStoredLogin()) {
    handleLogin(context);
    return;
  }
  struct State {
    bool stored = false;
    bool loggedIn = false;
  };
  const auto onError = [asked](std::exception_ptr error) { showAuthError(asked, describeError(error)); };
  withLoginBackend<State>(
      [](LoginBackend& backend) {
        State state;
        const auto webId = backend.getWebId();
        state.stored = webId && !webId->empty();
        if (state.stored) state.loggedIn = backend.isUserLoggedIn();
        return state;
      },
      [this, asked, onError](State state) {
        Gtk::Widget* widget = asked.widget();
        if (!widget || !asked.shown()) return;
        if (!state.stored) {
          handleLogin(*widget);
        } else if (state.loggedIn) {
          handleLogout(*widget);
        } else {
          // A stored login that has expired is ended on this device, the
          // security key kept, before a new login.
          withLoginBackend<bool>(
              [](LoginBackend& backend) { return backend.silentLogout(true); },
              [this, asked](bool) {
                resetSecurityKeyStatus();
                if (Gtk::Widget* still = asked.widget(); still && asked.shown()) handleLogin(*still);
              },
              onError, handlerLifetime().token());
        }
      },
      onError, handlerLifetime().token(), keyringReadLimit());
}

void SolidAuthHandler::handleLogin(Gtk::Widget& context) {
  Navigator* navigator = Navigator::of(context);
  if (!navigator) {
    debugLog("SolidAuthHandler", "handleLogin: no navigator holds the widget");
    return;
  }
  try {
    navigator->pushReplacement(buildLoginPage());
  } catch (const std::exception& e) {
    debugLog("SolidAuthHandler", std::string("handleLogin: ") + e.what());
  }
}

void SolidAuthHandler::handleLogout(Gtk::Widget& context) {
  LogoutDialog::show(
      context, [this] { return buildLoginPage(); },
      [] {
        resetSecurityKeyStatus();
        SolidProfileService::instance().clearCache();
      });
}

}  // namespace nightdial
