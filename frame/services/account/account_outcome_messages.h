#pragma once

#include <chrono>
#include <string>

#include "auth/session/login_backend_account.h"

namespace nightdial {

/// What an account dialog shows when its operation has ended, and whether
/// it closes.
struct AccountOutcomeMessage {
  std::string text;
  /// Whether the message reports a success (the theme's success tone) or
  /// a failure (its failure tone).
  bool success = false;
  std::chrono::seconds duration{0};
  bool closesDialog = true;
};

/// The message of the Create Account dialog for `outcome`.
AccountOutcomeMessage createAccountMessage(const AccountOutcome& outcome);
/// The message of the Change Pod Password dialog for `outcome`.
AccountOutcomeMessage changePasswordMessage(const AccountOutcome& outcome);

/// Shown by a screen that offers the password change when no login is held.
inline constexpr const char* signInToChangePasswordMessage = "You must be signed in to change your Pod password.";

}  // namespace nightdial
