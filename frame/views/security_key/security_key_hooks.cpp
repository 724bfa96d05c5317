#include "frame/views/security_key/security_key_hooks.h"

#include "frame/services/login/login_backend_access.h"
#include "frame/services/login/solid_login_flow.h"
#include "frame/views/security_key/security_key_prompt.h"
#include "platform/async.h"
#include "pod/key_status/security_key_notifier.h"

namespace nightdial {
namespace {

/// The status check answers for the whole run.
std::weak_ptr<void> checkAlive() {
  static auto* lifetime = new Lifetime();
  return lifetime->token();
}

}  // namespace

void installSecurityKeyHooks() {
  LoginFlowHooks::instance().keyPrompt = [](const LoginFlowContext& flow, std::function<void()> openApp) {
    getKeyFromUserIfRequired(flow.screen, flow.child, [openApp = std::move(openApp)](bool) {
      // With or without a key: without one, encrypted content waits until
      // a key is given.
      if (openApp) openApp();
    });
  };
  SecurityKeyNotifier::instance().setKeyCheck(
      [](std::function<void(bool)> answer, std::function<void(std::exception_ptr)> fail) {
        if (!mayHoldStoredLogin()) return answer(false);
        withLoginBackend<bool>([](LoginBackend& backend) { return backend.hasSecurityKey(); }, std::move(answer),
                               std::move(fail), checkAlive());
      });
}

}  // namespace nightdial
