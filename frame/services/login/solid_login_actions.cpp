#include "frame/services/login/solid_login_actions.h"

#include <memory>
#include <optional>

#include "frame/services/login/login_announcements.h"
#include "frame/services/login/login_backend_access.h"
#include "frame/services/login/secure_store_failure.h"
#include "frame/services/login/solid_login_auth_handler.h"
#include "frame/services/login/solid_login_status_notifier.h"
#include "platform/async.h"
#include "platform/gtk/navigator.h"
#include "platform/log.h"
#include "platform/trim.h"
#include "platform/url.h"

namespace nightdial {
namespace {

using std::chrono::seconds;

// What Continue learns from the login side before it opens anything.
struct ContinueState {
  bool loggedIn = false;
  std::optional<std::string> webId;
  /// The secure store could not be read: the app goes on as on a device
  /// that never logged in.
  bool secureStoreFailed = false;
  /// The Pod was found complete before on this device (its mark is set).
  bool podMarked = false;
};

// The checks that run behind the app once it has opened: they outlive the
// login screen that started them.
Lifetime& behindLifetime() {
  static auto* lifetime = new Lifetime();
  return *lifetime;
}

void openChild(const LoginFlowContext& flow, const LoginFlowDone& done) {
  // A start that restores behind the clock shows the app already.
  const bool opened = flow.childShown || pushReplacement(flow.screen, flow.child ? flow.child() : nullptr);
  if (done) done(opened);
}

// The Pod structure test of the login held, with what follows from it on the
// login side's thread: an incomplete Pod needs the set-up, which only a
// login runs, so the login ends here, before the answer, and nothing after
// it still finds the login held; its mark goes. A complete Pod keeps (or
// gains) the mark, so that the next start need not wait for the test.
PodStructure checkPodAndFollow(LoginBackend& backend, const std::vector<std::string>& folders,
                               const PodFileLists& files, bool marked) {
  PodStructure structure = checkPodStructure(backend, folders, files);
  if (!structure.allPresent) {
    backend.clearPodStructureInitialised();
    if (!backend.silentLogout(false))
      debugLog("SolidLoginActions", "performContinue: silentLogout could not remove the stored login");
  } else if (!marked) {
    backend.markPodStructureInitialised();
  }
  return structure;
}

// The app is open: the Pod is checked behind it. An incomplete Pod logs out
// with the message, over the app; a test that fails says why and keeps the
// login.
void checkPodBehindApp(LoginFlowContext flow, bool marked, const std::string& webId) {
  withLoginBackend<PodStructure>(
      [folders = flow.defaultFolders, files = flow.defaultFiles, marked](LoginBackend& backend) {
        return checkPodAndFollow(backend, folders, files, marked);
      },
      [flow](PodStructure structure) {
        if (structure.allPresent) return;
        SolidLoginStatusNotifier::instance().markLoggedOut();
        if (flow.stillShown() && flow.showSnackbar)
          flow.showSnackbar(loginMessages::podIncomplete, seconds(5), true);
      },
      [flow, webId](std::exception_ptr error) {
        debugLog("SolidLoginActions", "Continue: Pod structure check failed: " + describeError(error));
        SolidLoginAuthHandler::showConnectionFailure(flow, loginMessages::unableToCheckPod, webId);
      },
      flow.alive);
}

}  // namespace

void SolidLoginActions::performContinue(const LoginFlowContext& flow, bool silent, LoginFlowDone done) {
  // A device that never held a login has nothing to delete or check: the
  // login side is not even loaded for it. Nor is the keyring asked again at
  // start-up once it has been found unreadable in this run: the clock opens
  // as on such a device, and the status bar offers to try again.
  if (!mayHoldStoredLogin() || (silent && SolidLoginStatusNotifier::instance().secureStoreUnavailable()))
    return openChild(flow, done);
  const bool stay = flow.staySignedIn;
  withLoginBackend<ContinueState>(
      [stay](LoginBackend& backend) {
        ContinueState state;
        try {
          if (!stay) backend.deleteLogIn();
          state.loggedIn = backend.isUserLoggedIn();
        } catch (const std::exception& error) {
          debugLog("SolidLoginActions",
                   std::string("performContinue: isUserLoggedIn failed, continuing logged out: ") + error.what());
          state.loggedIn = false;
          state.secureStoreFailed = isSecureStoreFailure(std::current_exception());
        }
        if (state.loggedIn) {
          state.webId = backend.getWebId();
          state.podMarked = backend.podStructureInitialised();
        }
        return state;
      },
      [flow, silent, done, stay](ContinueState state) {
        if (!stay) SolidLoginStatusNotifier::instance().markLoggedOut();
        if (state.secureStoreFailed) SolidLoginStatusNotifier::instance().noteSecureStoreUnavailable();
        if (!flow.stillShown()) {
          if (done) done(false);
          return;
        }
        if (!state.loggedIn) return openChild(flow, done);
        const std::string webId = state.webId.value_or("");
        // At start, a Pod found complete before on this device, or an app
        // already shown, does not wait for the structure test: the app
        // opens and the test runs behind it.
        if (flow.childShown || (silent && state.podMarked)) {
          LoginFlowContext behind = flow;
          if (behind.showSnackbarOverApp) behind.showSnackbar = behind.showSnackbarOverApp;
          if (!flow.childShown) {
            // The login screen makes way for the app: the messages go over
            // the navigator that shows it, and the answers are wanted after
            // the screen has gone.
            Gtk::Widget* widget = flow.screen.widget();
            if (Navigator* navigator = widget ? Navigator::of(*widget) : nullptr)
              behind.screen = WidgetContext(navigator->widget());
            behind.alive = behindLifetime().token();
          }
          openChild(flow, done);
          checkPodBehindApp(behind, state.podMarked, webId);
          return;
        }
        auto dialog = std::make_shared<CloseBusyDialog>();
        if (!silent) *dialog = flow.showBusyDialog("");
        withLoginBackend<PodStructure>(
            [folders = flow.defaultFolders, files = flow.defaultFiles, marked = state.podMarked](LoginBackend& backend) {
              return checkPodAndFollow(backend, folders, files, marked);
            },
            [flow, done, dialog](PodStructure structure) {
              if (*dialog) (*dialog)();
              if (!structure.allPresent) SolidLoginStatusNotifier::instance().markLoggedOut();
              if (!flow.stillShown()) {
                if (done) done(false);
                return;
              }
              if (structure.allPresent) return openChild(flow, done);
              if (flow.showSnackbar) flow.showSnackbar(loginMessages::podIncomplete, seconds(5), true);
              if (done) done(false);
            },
            [flow, done, dialog, webId](std::exception_ptr error) {
              debugLog("SolidLoginActions", "Continue: Pod structure check failed: " + describeError(error));
              if (*dialog) (*dialog)();
              SolidLoginAuthHandler::showConnectionFailure(flow, loginMessages::unableToCheckPod, webId);
              if (done) done(false);
            },
            flow.alive);
      },
      [flow, done](std::exception_ptr error) {
        // The login side did not answer in time, or could not be had.
        debugLog("SolidLoginActions", "performContinue: " + describeError(error));
        if (SolidLoginStatusNotifier::isSecureStoreProblem(error))
          SolidLoginStatusNotifier::instance().noteSecureStoreUnavailable();
        if (!flow.stillShown()) {
          if (done) done(false);
          return;
        }
        openChild(flow, done);
      },
      flow.alive, keyringReadLimit());
}

void SolidLoginActions::performLogin(const LoginFlowContext& flow, const std::string& serverText, LoginFlowDone done) {
  std::string server = trimmed(serverText);
  if (server.empty()) server = flow.defaultServer;
  const bool stay = flow.staySignedIn;

  // The outcome of looking at the login held: whether one for another
  // server was dropped.
  withLoginBackend<bool>(
      [stay, server](LoginBackend& backend) {
        // The user asked to log in: a locked keyring may show its unlock
        // prompt now. Should it stay locked, the reads below say so.
        try {
          backend.unlockSecureStore();
        } catch (const std::exception& error) {
          debugLog("SolidLoginActions", std::string("performLogin: the keyring stays locked: ") + error.what());
        }
        bool dropped = false;
        if (!stay) {
          backend.deleteLogIn();
          dropped = true;
        }
        if (backend.isUserLoggedIn()) {
          const auto webId = backend.getWebId();
          const auto webIdUrl = webId ? Url::parse(trimmed(*webId)) : std::nullopt;
          const auto serverUrl = Url::parse(server);
          // A server text that is not an address cannot be compared.
          if (webIdUrl && serverUrl && !webIdUrl->sameOrigin(*serverUrl)) {
            backend.deleteLogIn();
            dropped = true;
          }
        }
        return dropped;
      },
      [flow, server, done](bool dropped) {
        if (dropped) SolidLoginStatusNotifier::instance().markLoggedOut();
        if (!flow.stillShown()) {
          if (done) done(false);
          return;
        }
        SolidLoginAuthHandler::handleLogin(flow, server, done);
      },
      [flow, done](std::exception_ptr error) {
        if (flow.stillShown()) {
          if (!loginBackendLoaded()) {
            // Not the keyring: the login side itself could not be had.
            debugLog("SolidLoginActions", "performLogin: " + describeError(error));
            if (flow.showSnackbar) flow.showSnackbar(describeError(error), seconds(5), true);
          } else {
            // The login state could not be read: the secure store is not there.
            flow.showSecureStorageError(describeError(error));
          }
        }
        if (done) done(false);
      },
      flow.alive);
}

void SolidLoginActions::performTryAnotherAccount(const WidgetContext& context,
                                                 std::function<void(LoginFlowDone)> performLogin) {
  if (_tryingAnotherAccount) return;
  _tryingAnotherAccount = true;
  auto finish = [](bool) { _tryingAnotherAccount = false; };
  withLoginBackend<bool>(
      [](LoginBackend& backend) {
        // Another account's Pod is not known to be set up.
        backend.clearPodStructureInitialised();
        return backend.silentLogout(false);
      },
      [context, performLogin, finish](bool) {
        SolidLoginStatusNotifier::instance().markLoggedOut();
        if (!context.shown() || !performLogin) return finish(false);
        performLogin(finish);
      },
      [finish](std::exception_ptr error) {
        debugLog("SolidLoginActions", "performTryAnotherAccount: " + describeError(error));
        finish(false);
      },
      {});
}

}  // namespace nightdial
