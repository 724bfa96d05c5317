#include "frame/views/initial_setup/initial_setup_hook.h"

#include "frame/services/login/solid_login_flow.h"
#include "frame/views/initial_setup/initial_setup_screen.h"

namespace nightdial {

void installInitialSetupScreen() {
  LoginFlowHooks::instance().initialSetup = [](const PodStructure& missing, const LoginFlowContext& flow,
                                               bool isUpdate) -> std::unique_ptr<Page> {
    return std::make_unique<InitialSetupScreen>(missing, flow.child, flow.freshLoginPage, isUpdate);
  };
}

}  // namespace nightdial
