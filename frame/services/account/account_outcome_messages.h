#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "auth/session/login_backend_account.h"

namespace nightdial {

/// What an account dialog shows when its operation has ended, and whether
/// it closes.
struct AccountOutcomeMessage {
  std::string text;
  /// The snack bar's colour, 0xAARRGGBB.
  std::uint32_t colour = 0;
  std::chrono::seconds duration{0};
  bool closesDialog = true;
};

// A green and a red dark enough for white text to read at 4.5 : 1 or more.
inline constexpr std::uint32_t accountSuccessColour = 0xFF2E7D32;
inline constexpr std::uint32_t accountFailureColour = 0xFFD32F2F;
/// The messages' text, in every theme.
inline constexpr std::uint32_t accountMessageTextColour = 0xFFFFFFFF;

/// The message of the Create Account dialog for `outcome`.
AccountOutcomeMessage createAccountMessage(const AccountOutcome& outcome);
/// The message of the Change Pod Password dialog for `outcome`.
AccountOutcomeMessage changePasswordMessage(const AccountOutcome& outcome);

/// Shown by a screen that offers the password change when no login is held.
inline constexpr const char* signInToChangePasswordMessage = "You must be signed in to change your Pod password.";

}  // namespace nightdial
