#include "frame/services/login/unfinished_login.h"

#include "frame/services/login/login_backend_access.h"
#include "platform/async.h"
#include "platform/log.h"
#include "platform/prefs_store.h"
#include "platform/services.h"

namespace nightdial::unfinishedLogin {

void markBegun() { prefsStore().setBool(kMarkKey, true); }

void markSettled() { prefsStore().remove(kMarkKey); }

bool pending() { return prefsStore().getBool(kMarkKey).value_or(false); }

void discardRemnants() {
  if (!pending()) return;
  withLoginBackend<bool>(
      [](LoginBackend& backend) { return backend.discardUnfinishedLogin(); },
      [](bool nothingLeft) {
        if (nothingLeft) markSettled();
      },
      [](std::exception_ptr error) {
        debugLog("UnfinishedLogin", "the remnants of an unfinished login stay for now: " + describeError(error));
      },
      {});
}

}  // namespace nightdial::unfinishedLogin
