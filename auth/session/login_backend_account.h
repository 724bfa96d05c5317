#pragma once

#include <optional>
#include <string>

namespace nightdial {

/// How an operation on a Solid server's account API ended.
enum class AccountOutcomeKind {
  done,                    ///< the account (and Pod) was made, or the password changed
  emailAlreadyRegistered,  ///< the email has a password login on the server already
  wrongCredentials,        ///< the email or the current password was refused
  apiNotSupported,         ///< the server has no usable account API
  failed,                  ///< any other failure; `error` says what
};

/// The answer of an account operation, as it crosses to the frame.
struct AccountOutcome {
  AccountOutcomeKind kind = AccountOutcomeKind::failed;
  /// The new Pod's address, when one was made and the server named it.
  std::optional<std::string> podUrl;
  /// The failure's text form (type name, ": ", message for the typed
  /// failures), empty when done.
  std::string error;
};

}  // namespace nightdial
