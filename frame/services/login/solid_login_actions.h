#pragma once

#include <functional>
#include <string>

#include "frame/services/login/solid_login_flow.h"

namespace nightdial {

/// What the login screen's buttons start. UI thread only.
class SolidLoginActions {
 public:
  /// Continue: opens the child, with the login held when there is one (its
  /// Pod checked first) or as a guest. `silent` shows no busy dialog (start-
  /// up). Without "Stay signed in" the stored login is deleted first.
  static void performContinue(const LoginFlowContext& flow, bool silent, LoginFlowDone done);

  /// Login to `serverText` (trimmed; the default server when empty). A login
  /// held for another server's origin is dropped first; one for the same
  /// server is reused without the browser.
  static void performLogin(const LoginFlowContext& flow, const std::string& serverText, LoginFlowDone done);

  /// Try another WebID: ends the login on this device and runs
  /// `performLogin`. A press while one is still running is ignored.
  static void performTryAnotherAccount(const WidgetContext& context, std::function<void(LoginFlowDone)> performLogin);

 private:
  static inline bool _tryingAnotherAccount = false;
};

}  // namespace nightdial
