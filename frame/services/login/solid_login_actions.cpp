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
};

void openChild(const LoginFlowContext& flow, const LoginFlowDone& done) {
  const bool opened = pushReplacement(flow.screen, flow.child ? flow.child() : nullptr);
  if (done) done(opened);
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
        if (state.loggedIn) state.webId = backend.getWebId();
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
        auto dialog = std::make_shared<CloseBusyDialog>();
        if (!silent) *dialog = flow.showBusyDialog("");
        const std::string webId = state.webId.value_or("");
        withLoginBackend<PodStructure>(
            [folders = flow.defaultFolders, files = flow.defaultFiles](LoginBackend& backend) {
              PodStructure structure = checkPodStructure(backend, folders, files);
              if (!structure.allPresent) {
                // An incomplete Pod needs the set-up, which only a login
                // runs: the login ends here, before the answer, so that
                // nothing after it still finds the login held.
                backend.clearPodStructureInitialised();
                if (!backend.silentLogout(false))
                  debugLog("SolidLoginActions", "performContinue: silentLogout could not remove the stored login");
              }
              return structure;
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
