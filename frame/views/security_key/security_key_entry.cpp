#include "frame/views/security_key/security_key_entry.h"

#include "frame/services/login/login_backend_access.h"
#include "frame/views/security_key/security_key_prompt.h"
#include "frame/views/snack_bar.h"
#include "platform/async.h"
#include "platform/log.h"

namespace nightdial {
namespace {

/// The entry answers for the whole run.
std::weak_ptr<void> entryAlive() {
  static auto* lifetime = new Lifetime();
  return lifetime->token();
}

void sayHeld(const WidgetContext& context) {
  showSnackBar(context, securityKeyHeldMessage, SnackBarTone::inverse, std::chrono::seconds(4));
}

}  // namespace

void giveSecurityKey(const WidgetContext& context) {
  withLoginBackend<bool>(
      [](LoginBackend& backend) { return backend.hasSecurityKey(); },
      [context](bool held) {
        if (held) return sayHeld(context);
        if (!context.shown()) return;
        // The card goes over the page and pops back to it when done.
        getKeyFromUserIfRequired(context, nullptr, [](bool) {});
      },
      [context](std::exception_ptr error) {
        debugLog("SecurityKeyEntry", "key check failed: " + describeError(error));
        if (context.shown()) getKeyFromUserIfRequired(context, nullptr, [](bool) {});
      },
      entryAlive());
}

}  // namespace nightdial
