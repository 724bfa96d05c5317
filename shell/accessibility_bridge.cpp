#include "shell/accessibility_bridge.h"

#include <dlfcn.h>
#include <glib.h>

#include "platform/log.h"

namespace nightdial {
namespace {

constexpr const char* kBridgeSwitch = "NO_AT_BRIDGE";
bool held = false;

}  // namespace

void holdAccessibilityBridge() {
  if (g_getenv(kBridgeSwitch) != nullptr) return;
  held = g_setenv(kBridgeSwitch, "1", FALSE);
}

void restoreAccessibilityEnvironment() {
  if (held) g_unsetenv(kBridgeSwitch);
}

void startHeldAccessibilityBridge() {
  if (!held) return;
  held = false;
  restoreAccessibilityEnvironment();
  // GTK links the bridge's library and calls this same entry point when it
  // starts; it is looked up in the process rather than linked a second time.
  using BridgeInit = int (*)(int*, char***);
  auto init = reinterpret_cast<BridgeInit>(dlsym(RTLD_DEFAULT, "atk_bridge_adaptor_init"));
  if (init == nullptr) {
    debugLog("AccessibilityBridge", "GTK has no accessibility bridge in this process");
    return;
  }
  if (init(nullptr, nullptr) != 0) debugLog("AccessibilityBridge", "the accessibility bridge did not start");
}

}  // namespace nightdial
