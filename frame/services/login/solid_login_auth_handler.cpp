#include "frame/services/login/solid_login_auth_handler.h"

#include <memory>
#include <optional>

#include "frame/services/login/connection_failure_message.h"
#include "frame/services/login/login_announcements.h"
#include "frame/services/login/login_backend_access.h"
#include "frame/services/login/secure_store_failure.h"
#include "frame/services/login/solid_login_actions.h"
#include "frame/services/login/solid_login_browser_focus.h"
#include "frame/services/login/solid_login_status_notifier.h"
#include "frame/services/login/unfinished_login.h"
#include "platform/async.h"
#include "platform/gtk/navigator.h"
#include "platform/log.h"
#include "platform/package_info.h"
#include "platform/prefs_store.h"
#include "platform/services.h"
#include "platform/timer.h"
#include "platform/trim.h"

namespace nightdial {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// One browser login in progress: what its steps share.
struct LoginRun {
  LoginFlowContext flow;
  std::string server;
  LoginFlowDone done;
  bool alreadyLoggedIn = false;
  CloseBusyDialog dialog;
  // The pending hint to finish in the browser; cancelled once authenticate has answered, or it
  // could appear after the login ended.
  TimerHandle browserMessage;

  bool cancelled() const { return flow.isDialogCanceled && flow.isDialogCanceled(); }
  void finish(bool opened) const {
    if (done) done(opened);
  }
  // The busy dialog goes and the message it came with.
  void closeBusyDialog() const {
    if (dialog) dialog();
  }
  void closeDialog() {
    closeBusyDialog();
    if (flow.hideSnackbar) flow.hideSnackbar();
  }
};

void afterAuthentication(const std::shared_ptr<LoginRun>& run, std::optional<LoginOutcome> result);

}  // namespace

// With nothing stored yet the answer is true.
bool SolidLoginAuthHandler::getStaySignedIn() { return prefsStore().getBool(staySignedInKey).value_or(true); }

void SolidLoginAuthHandler::setStaySignedIn(bool value) { prefsStore().setBool(staySignedInKey, value); }

// A blank WebID leaves the value kept before untouched instead of overwriting it.
void SolidLoginAuthHandler::setLastWebId(const std::string& webId) {
  const std::string value = trimmed(webId);
  if (value.empty()) return;
  prefsStore().setString(lastWebIdKey, value);
}

// Deletes the stored login when an earlier login without staySignedIn left its mark. `done` runs
// on success, on failure and when there is nothing to delete, so the caller can go on from it.
void SolidLoginAuthHandler::clearSessionIfRequired(std::function<void()> done) {
  if (!prefsStore().getBool(clearSessionKey).value_or(false)) {
    if (done) done();
    return;
  }
  auto finish = [done] {
    SolidLoginStatusNotifier::instance().markLoggedOut();
    // Removed only after the deletion was tried, so a run that ends before that leaves the mark
    // for the next call.
    prefsStore().remove(clearSessionKey);
    if (done) done();
  };
  withLoginBackend<bool>([](LoginBackend& backend) { return backend.deleteLogIn(); },
                         [finish](bool) { finish(); },
                         [finish](std::exception_ptr error) {
                           debugLog("SolidLoginAuthHandler", "clearSessionIfRequired: deleteLogIn failed: " +
                                                                  describeError(error));
                           finish();
                         },
                         {});
}

// Diagnoses the network first, since the answer shapes the message; a failed diagnosis still shows
// it, with the status unknown. `then` runs after the message, or without it when the screen is no
// longer shown.
void SolidLoginAuthHandler::showConnectionFailure(const LoginFlowContext& flow, const std::string& prefix,
                                                  const std::string& address, std::function<void()> then) {
  auto show = [flow, prefix, address, then](NetworkStatus status) {
    if (flow.stillShown() && flow.showSnackbar)
      flow.showSnackbar(connectionFailureMessage(prefix, address, status), seconds(5), true);
    if (then) then();
  };
  withLoginBackend<NetworkStatus>([address](LoginBackend& backend) { return backend.diagnoseConnection(address); },
                                  show,
                                  [show](std::exception_ptr error) {
                                    debugLog("SolidLoginAuthHandler", "diagnoseConnection: " + describeError(error));
                                    show(NetworkStatus::unknown);
                                  },
                                  flow.alive);
}

void SolidLoginAuthHandler::handleLogin(const LoginFlowContext& flow, const std::string& server, LoginFlowDone done) {
  auto run = std::make_shared<LoginRun>();
  run->flow = flow;
  run->server = server;
  run->done = std::move(done);
  if (run->cancelled()) return run->finish(false);

  withLoginBackend<bool>(
      [](LoginBackend& backend) { return backend.isUserLoggedIn(); },
      [run](bool alreadyLoggedIn) {
        if (!run->flow.stillShown()) return run->finish(false);
        run->alreadyLoggedIn = alreadyLoggedIn;
        if (!alreadyLoggedIn) {
          run->dialog = run->flow.showBusyDialog(loginMessages::loggingIn);
          // Until it is known to have stored all of itself or nothing, the
          // login counts as unfinished, across a crash as well.
          unfinishedLogin::markBegun();
          SolidLoginBrowserFocus::start();
          run->browserMessage = timers().oneShot(browserMessageDelay, [flow = run->flow] {
            if (flow.stillShown() && flow.showSnackbar)
              flow.showSnackbar(loginMessages::completeInBrowser, seconds(15), true);
          });
        }
        // The answer always comes back, so that the busy dialog closes even
        // when the screen has gone meanwhile.
        withLoginBackend<std::optional<LoginOutcome>>(
            [server = run->server, clientId = run->flow.clientId, uris = run->flow.redirectUris](LoginBackend& b) {
              return b.authenticate(server, clientId, uris);
            },
            [run](std::optional<LoginOutcome> result) { afterAuthentication(run, std::move(result)); },
            [run](std::exception_ptr error) {
              const std::string text = describeError(error);
              debugLog("SolidLoginAuthHandler", "solidAuthenticate() exception: " + text);
              if (!isSecureStoreFailure(error)) return afterAuthentication(run, std::nullopt);
              unfinishedLogin::discardRemnants();
              // The keyring could not keep the login: say so, rather than
              // blame the server or the network.
              SolidLoginBrowserFocus::cancelPending();
              run->browserMessage.cancel();
              run->closeDialog();
              if (!run->cancelled() && run->flow.stillShown())
                run->flow.showSecureStorageError(text);
              run->finish(false);
            },
            {});
      },
      [run](std::exception_ptr error) {
        debugLog("SolidLoginAuthHandler", "handleLogin: isUserLoggedIn() failed: " + describeError(error));
        if (run->flow.stillShown() && run->flow.showSnackbar)
          run->flow.showSnackbar(loginMessages::secureStorage, seconds(6), true);
        run->finish(false);
      },
      flow.alive);
}

namespace {

void afterAuthentication(const std::shared_ptr<LoginRun>& run, std::optional<LoginOutcome> result) {
  SolidLoginBrowserFocus::cancelPending();
  run->browserMessage.cancel();
  if (run->cancelled() || !run->flow.stillShown()) {
    // The user gave up on this login: whatever it brought is ignored.
    run->closeBusyDialog();
    return run->finish(false);
  }
  if (!result) {
    // What the login stored before it ended goes.
    unfinishedLogin::discardRemnants();
    withLoginBackend<bool>(
        [](LoginBackend& backend) { return backend.isUserLoggedIn(); },
        [run](bool loggedIn) {
          if (run->cancelled() || !run->flow.stillShown()) {
            run->closeBusyDialog();
            return run->finish(false);
          }
          run->closeDialog();
          if (loggedIn) return SolidLoginAuthHandler::proceedWithPodSetup(run->flow, run->server, run->done);
          SolidLoginAuthHandler::showConnectionFailure(
              run->flow, "Unable to authenticate with " + run->server + ".", run->server, [run] {
                if (run->flow.stillShown() && run->flow.freshLoginPage)
                  pushReplacement(run->flow.screen, run->flow.freshLoginPage());
                run->finish(false);
              });
        },
        [run](std::exception_ptr error) {
          debugLog("SolidLoginAuthHandler", "handleLogin: isUserLoggedIn() failed: " + describeError(error));
          run->closeDialog();
          if (run->flow.stillShown() && run->flow.showSnackbar)
            run->flow.showSnackbar(loginMessages::secureStorage, seconds(6), true);
          run->finish(false);
        },
        run->flow.alive);
    return;
  }

  unfinishedLogin::markSettled();
  // The WebID of the login, else what the user typed.
  SolidLoginAuthHandler::setLastWebId(result->webId.empty() ? run->server : result->webId);
  SolidLoginStatusNotifier::instance().refreshStatus();
  run->closeDialog();
  if (!run->alreadyLoggedIn) return SolidLoginAuthHandler::proceedWithPodSetup(run->flow, run->server, run->done);
  if (run->flow.showSnackbar) run->flow.showSnackbar(loginMessages::reusedSession, seconds(5), false);
  // A moment to read the message before the app opens.
  auto wait = std::make_shared<TimerHandle>();
  *wait = timers().oneShot(milliseconds(300), [run, wait] {
    if (!run->flow.stillShown()) return run->finish(false);
    SolidLoginAuthHandler::proceedWithPodSetup(run->flow, run->server, run->done);
  });
}

}  // namespace

// Blocks on the login side, so it is called from within withLoginBackend work. One non-empty list
// is enough to bypass the defaults: with one folder and no files, both lists are passed on as they
// are and defaultPodLayout is not asked.
PodStructure checkPodStructure(LoginBackend& backend, const std::vector<std::string>& folders,
                               const PodFileLists& files) {
  if (!folders.empty() || !files.empty()) return backend.initialStructureTest(folders, files);
  const PodLayout layout = backend.defaultPodLayout();
  // Nothing to look for: an app without default folders and files has
  // them all.
  if (layout.folders.empty() && layout.files.empty()) return PodStructure{true, {}, {}, {}, {}};
  return backend.initialStructureTest(layout.folders, layout.files);
}

// onStructure takes both outcomes of the check, with nullopt for a failure. A complete Pod leads
// to the child page, by way of the key prompt when one is installed; an incomplete one leads to
// the set-up screen.
void SolidLoginAuthHandler::proceedWithPodSetup(const LoginFlowContext& flow, const std::string& server,
                                                LoginFlowDone done) {
  auto onStructure = [flow, server, done](std::optional<PodStructure> structure) {
    if (!flow.stillShown()) {
      if (done) done(false);
      return;
    }
    if (!structure) {
      showConnectionFailure(flow, loginMessages::unableToCheckPod, server);
      if (done) done(false);
      return;
    }
    // Set before the branches below, so the mark holds whether the app or the set-up opens.
    if (!flow.staySignedIn) prefsStore().setBool(clearSessionKey, true);
    if (structure->allPresent) {
      // A key prompt may run this later, hence another stillShown check, which also keeps the
      // child from being built for a screen that is gone. `done` is called from here, so the
      // prompt has to run openApp for the caller to learn the outcome.
      auto openApp = [flow, done] {
        const bool opened = flow.stillShown() && pushReplacement(flow.screen, flow.child ? flow.child() : nullptr);
        if (done) done(opened);
      };
      auto& keyPrompt = LoginFlowHooks::instance().keyPrompt;
      if (keyPrompt) {
        keyPrompt(flow, openApp);
      } else {
        openApp();
      }
      return;
    }
    const bool isUpdate = podNeedsOnlyUpdate(*structure);
    if (flow.showSnackbar) flow.showSnackbar(podSetupAnnouncement(packageInfo().appName, isUpdate), seconds(5), true);
    auto& setup = LoginFlowHooks::instance().initialSetup;
    if (!setup) {
      // No set-up screen yet: the login screen stays with the announcement.
      if (done) done(false);
      return;
    }
    pushReplacement(flow.screen, setup(*structure, flow, isUpdate));
    if (done) done(true);
  };
  withLoginBackend<std::optional<PodStructure>>(
      [folders = flow.defaultFolders, files = flow.defaultFiles](LoginBackend& backend) -> std::optional<PodStructure> {
        // Covers the marking as well as the check: when writing the mark throws, the whole step
        // counts as failed.
        try {
          const PodStructure structure = checkPodStructure(backend, folders, files);
          // The mark follows what was found: set for a complete Pod, gone
          // for one that needs the set-up.
          if (structure.allPresent) {
            backend.markPodStructureInitialised();
          } else {
            backend.clearPodStructureInitialised();
          }
          return structure;
        } catch (const std::exception& error) {
          debugLog("SolidLoginAuthHandler", std::string("initialStructureTest() failed: ") + error.what());
          return std::nullopt;
        }
      },
      onStructure,
      [onStructure](std::exception_ptr error) {
        // Left for failures outside the work, such as a login side that cannot be made, and
        // treated the same as a failed check.
        debugLog("SolidLoginAuthHandler", "initialStructureTest() failed: " + describeError(error));
        onStructure(std::nullopt);
      },
      flow.alive);
}

}  // namespace nightdial
