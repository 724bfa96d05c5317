#include "frame/services/account/account_outcome_messages.h"

namespace nightdial {

using std::chrono::seconds;

AccountOutcomeMessage createAccountMessage(const AccountOutcome& outcome) {
  switch (outcome.kind) {
    case AccountOutcomeKind::done:
      if (outcome.podUrl)
        return {"Account and Pod created successfully!\nPod URL: " + *outcome.podUrl, true,
                seconds(6), true};
      return {"Account created successfully! You can now log in.", true, seconds(6), true};
    case AccountOutcomeKind::emailAlreadyRegistered:
      return {"An account with that email already exists on this server.", false, seconds(7), false};
    case AccountOutcomeKind::apiNotSupported:
      return {"This Solid server does not support account creation from within an app.", false,
              seconds(7), true};
    case AccountOutcomeKind::wrongCredentials:
    case AccountOutcomeKind::failed:
      break;
  }
  return {"Failed to create the account! " + outcome.error, false, seconds(7), true};
}

AccountOutcomeMessage changePasswordMessage(const AccountOutcome& outcome) {
  switch (outcome.kind) {
    case AccountOutcomeKind::done:
      return {"Successfully changed the account password!", true, seconds(4), true};
    case AccountOutcomeKind::wrongCredentials:
      return {"Incorrect email or current password!", false, seconds(7), false};
    case AccountOutcomeKind::apiNotSupported:
      return {"This Solid server does not support changing the password from within an app.", false,
              seconds(7), true};
    case AccountOutcomeKind::emailAlreadyRegistered:
    case AccountOutcomeKind::failed:
      break;
  }
  return {"Failed to change the account password! " + outcome.error, false, seconds(7), true};
}

}  // namespace nightdial
