#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "auth/session/login_backend.h"
#include "frame/base/widget_context.h"

namespace nightdial {

class Page;

/// Shows a message with the login screen's look: the text, how long
/// (nothing: the screen's default), and whether it carries the "OK" action.
using LoginSnackbar =
    std::function<void(const std::string& message, std::optional<std::chrono::milliseconds> duration, bool showAction)>;

/// Closes the busy dialog the login screen opened for a step of its flow;
/// closing it twice does nothing.
using CloseBusyDialog = std::function<void()>;

/// What the login screen hands its flow for one press: the screen itself,
/// what to open, and how to talk to the user.
struct LoginFlowContext {
  /// The login screen; steps after a wait stop once it is no longer shown.
  WidgetContext screen;
  /// Ends with the screen: answers that arrive later are dropped.
  std::weak_ptr<void> alive;
  /// Makes the app's first screen.
  std::function<std::unique_ptr<Page>()> child;
  /// Makes a fresh copy of the login screen (after a failed login).
  std::function<std::unique_ptr<Page>()> freshLoginPage;
  std::string clientId;
  std::vector<std::string> redirectUris;
  std::vector<std::string> defaultFolders;
  PodFileLists defaultFiles;
  /// The server used when the field is empty.
  std::string defaultServer;
  /// Whether the busy dialog of this login was cancelled.
  std::function<bool()> isDialogCanceled;
  /// Marks the busy dialog as cancelled on the screen.
  std::function<void()> onDialogCancel;
  /// Opens the busy dialog over the screen with `message` under the loading
  /// animation; its Cancel runs onDialogCancel. Answers how to close it.
  std::function<CloseBusyDialog(const std::string& message)> showBusyDialog;
  /// Tells the user that the device's keyring failed (`error` says how).
  std::function<void(const std::string& error)> showSecureStorageError;
  LoginSnackbar showSnackbar;
  /// Shows a message with the same look over whatever the window shows,
  /// also once the login screen has made way for the app (the Pod check
  /// that runs behind the opened app). Empty: `showSnackbar`.
  LoginSnackbar showSnackbarOverApp;
  /// The screen is the app's first screen already (a start that restores
  /// the stored login behind the clock): Continue opens nothing and answers
  /// that the app is open.
  bool childShown = false;
  /// Hides the message shown, if any.
  std::function<void()> hideSnackbar;
  bool staySignedIn = true;

  /// The screen is still shown and its answers are wanted.
  bool stillShown() const { return !alive.expired() && screen.shown(); }
};

/// The structure test of the Pod of the current login over the flow's
/// folders and files, or over the app's default layout when the flow names
/// none. Blocking: runs on the login side's thread.
PodStructure checkPodStructure(LoginBackend& backend, const std::vector<std::string>& folders,
                               const PodFileLists& files);

/// Answers whether the app's first screen (or the set-up screen) was opened.
using LoginFlowDone = std::function<void(bool opened)>;

/// Opens `page` as the only page of the navigator that holds `context`,
/// removing every page below it. The only way the login flow changes pages.
/// Answers whether a navigator was found.
bool pushReplacement(const WidgetContext& context, std::unique_ptr<Page> page);

/// The screens that later parts of the app supply. Until a slot is filled
/// the flow does what is described at each slot.
struct LoginFlowHooks {
  /// Makes the initial set-up screen for a Pod that lacks some of the app's
  /// folders or files: the structure found, the flow's context (the child
  /// and the login screen, for its back action) and whether this is an
  /// update. Empty: the announcement shows and the login screen stays.
  std::function<std::unique_ptr<Page>(const PodStructure& missing, const LoginFlowContext& flow, bool isUpdate)>
      initialSetup;
  /// Makes sure a verified security key is held once the Pod is complete,
  /// asking the user for it when needed, and then calls `openApp` (whether
  /// or not a key was given). Empty: the app opens at once.
  std::function<void(const LoginFlowContext& flow, std::function<void()> openApp)> keyPrompt;
  /// Opens the account registration for `server` (trimmed, never empty).
  /// Empty: the app's Create Account dialog opens.
  std::function<void(const WidgetContext& context, const std::string& server)> registerAccount;

  static LoginFlowHooks& instance();
};

}  // namespace nightdial
