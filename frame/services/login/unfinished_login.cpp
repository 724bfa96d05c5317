#include "frame/services/login/unfinished_login.h"

#include "frame/services/login/login_backend_access.h"
#include "platform/async.h"
#include "platform/log.h"
#include "platform/prefs_store.h"
#include "platform/services.h"

namespace nightdial::unfinishedLogin {
namespace {

// Counts the logins begun in this run, so that the answer of a discard
// asked for before a login began does not clear that login's mark.
unsigned& begun() {
  static unsigned count = 0;
  return count;
}

}  // namespace

void markBegun() {
  ++begun();
  prefsStore().setBool(kMarkKey, true);
}

void markSettled() { prefsStore().remove(kMarkKey); }

bool pending() { return prefsStore().getBool(kMarkKey).value_or(false); }

void discardRemnants() {
  if (!pending()) return;
  const unsigned asked = begun();
  withLoginBackend<bool>(
      [](LoginBackend& backend) { return backend.discardUnfinishedLogin(); },
      [asked](bool nothingLeft) {
        if (nothingLeft && asked == begun()) markSettled();
      },
      [](std::exception_ptr error) {
        debugLog("UnfinishedLogin", "the remnants of an unfinished login stay for now: " + describeError(error));
      },
      {});
}

}  // namespace nightdial::unfinishedLogin
