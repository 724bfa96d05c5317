#include "frame/views/login/login_behind_child.h"

#include <gtkmm.h>

#include <memory>

#include "frame/services/login/login_backend_access.h"
#include "frame/services/login/solid_login_actions.h"
#include "frame/services/login/solid_login_auth_handler.h"
#include "frame/services/login/stored_login_restore.h"
#include "frame/views/login/solid_login.h"
#include "frame/views/snack_bar.h"
#include "platform/gtk/navigator.h"
#include "platform/login_settings.h"
#include "pod/key_status/security_key_notifier.h"

namespace nightdial {
namespace {

// Ties a token to the widget's life: answers that come after the widget has
// gone are dropped.
std::weak_ptr<void> tokenOf(Gtk::Widget& widget) {
  auto token = std::make_shared<char>(0);
  g_object_set_data_full(G_OBJECT(widget.gobj()), "nightdial-login-behind", new std::shared_ptr<char>(token),
                         [](gpointer held) { delete static_cast<std::shared_ptr<char>*>(held); });
  return token;
}

LoginFlowContext flowOver(Gtk::Widget& screen, const SolidLoginConfig& config) {
  LoginFlowContext flow;
  flow.screen = WidgetContext(screen);
  flow.alive = tokenOf(screen);
  flow.childShown = true;
  flow.child = config.child;
  flow.freshLoginPage = [config]() -> std::unique_ptr<Page> { return std::make_unique<SolidLogin>(config); };
  flow.clientId = config.clientIdDocumentUrl;
  flow.redirectUris = config.redirectUris;
  flow.defaultServer = config.defaultServer.empty() ? settings::defaultServer() : config.defaultServer;
  flow.isDialogCanceled = [] { return false; };
  flow.onDialogCancel = [] {};
  flow.showSnackbar = [context = flow.screen, config](const std::string& message,
                                                      std::optional<std::chrono::milliseconds> duration,
                                                      bool action) {
    showLoginSnackbar(context, config, message, duration, action);
  };
  flow.showSnackbarOverApp = flow.showSnackbar;
  flow.hideSnackbar = [context = flow.screen] { hideSnackBar(context); };
  flow.staySignedIn = SolidLoginAuthHandler::getStaySignedIn();
  return flow;
}

// Holds the start-up restore as pending while any step of it may still run.
struct PendingRestore {
  PendingRestore() { setStartupRestorePending(true); }
  ~PendingRestore() { setStartupRestorePending(false); }
  PendingRestore(const PendingRestore&) = delete;
  PendingRestore& operator=(const PendingRestore&) = delete;
};

void runBehind(const LoginFlowContext& flow, std::shared_ptr<PendingRestore> pending) {
  prewarmLoginSide(flow.clientId, flow.redirectUris);
  SolidLoginAuthHandler::clearSessionIfRequired([flow, pending]() mutable {
    if (flow.alive.expired()) return;
    // Continue as the skipped screen would: it deletes a login that was not
    // to be kept, notes a keyring that cannot be read, and checks the Pod of
    // a login held. Who is logged in is known now: the security key's status
    // is asked for.
    auto proceed = [flow, pending]() mutable {
      pending.reset();
      if (mayHoldStoredLogin()) SecurityKeyNotifier::instance().refreshStatus();
      SolidLoginActions::performContinue(flow, true, {});
    };
    if (!SolidLoginAuthHandler::getStaySignedIn() || !mayHoldStoredLogin()) return proceed();
    restoreStoredSession(flow.alive, [proceed](bool) mutable { proceed(); });
  });
}

}  // namespace

void startBehindChild(Page& child, const SolidLoginConfig& config) {
  auto flow = flowOver(child.widget(), config);
  auto pending = std::make_shared<PendingRestore>();
  // Once the main loop is idle, after the window has been shown: the login
  // side itself loads only after the first frame, so that its work does not
  // compete with drawing it. The child may never be drawn (the desktop
  // clock over it), so its own drawing is not waited for.
  Glib::signal_idle().connect_once(
      [flow, pending] {
        if (!flow.alive.expired()) runBehind(flow, pending);
      },
      Glib::PRIORITY_LOW);
}

}  // namespace nightdial
