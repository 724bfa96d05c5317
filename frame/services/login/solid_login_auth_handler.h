#pragma once

#include <functional>
#include <string>

#include "frame/services/login/solid_login_flow.h"

namespace nightdial {

/// The browser login of the login screen, the Pod check after it, and the
/// "Stay signed in" choice. UI thread only; the login side is reached
/// through withLoginBackend.
class SolidLoginAuthHandler {
 public:
  static constexpr const char* staySignedInKey = "hearthkit_stay_signed_in";
  static constexpr const char* clearSessionKey = "hearthkit_clear_session_on_startup";
  static constexpr const char* lastWebIdKey = "hearthkit_last_webid";
  /// After this long without an answer the user is asked to finish in the
  /// browser.
  static constexpr std::chrono::milliseconds browserMessageDelay{200};

  /// Logs in to `server` (already trimmed, never empty): reuses a valid
  /// login held, else the browser login with the busy dialog "Logging
  /// in..." (its Cancel makes the flow ignore the login's result), then the
  /// Pod check. `done` hears whether a screen was opened.
  static void handleLogin(const LoginFlowContext& flow, const std::string& server, LoginFlowDone done);

  /// The Pod check after a login: opens the child when the app's folders and
  /// files are all there; otherwise announces the set-up and opens the
  /// set-up screen (see LoginFlowHooks).
  static void proceedWithPodSetup(const LoginFlowContext& flow, const std::string& server, LoginFlowDone done);

  /// "Stay signed in": true when never stored.
  static bool getStaySignedIn();
  static void setStaySignedIn(bool value);
  /// When the last login asked for it, deletes the stored login, marks the
  /// login status logged out and forgets the request; then runs `done` on
  /// the main loop. Without a request `done` runs at once.
  static void clearSessionIfRequired(std::function<void()> done = {});
  /// Remembers the WebID of a successful login (trimmed; an empty one is not
  /// stored).
  static void setLastWebId(const std::string& webId);

  /// Shows `prefix` and the sentence that explains why `address` could not
  /// be reached, once the network diagnosis has answered.
  static void showConnectionFailure(const LoginFlowContext& flow, const std::string& prefix,
                                    const std::string& address, std::function<void()> then = {});
};

}  // namespace nightdial
