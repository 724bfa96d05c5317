#include "frame/services/login/solid_login_browser_focus.h"

#include <exception>

#include "platform/log.h"
#include "platform/services.h"
#include "platform/window_manager.h"

namespace nightdial {

std::array<TimerHandle, 3>& SolidLoginBrowserFocus::handles() {
  static auto* pending = new std::array<TimerHandle, 3>();  // lives to the end: timers may still fire
  return *pending;
}

void SolidLoginBrowserFocus::start() {
  cancelPending();
  auto& pending = handles();
  for (std::size_t i = 0; i < delays.size(); ++i) pending[i] = timers().oneShot(delays[i], [] { attempt(); });
}

void SolidLoginBrowserFocus::cancelPending() {
  for (auto& handle : handles()) handle.cancel();
}

int SolidLoginBrowserFocus::pendingAttempts() {
  int count = 0;
  for (auto& handle : handles()) count += handle.pending() ? 1 : 0;
  return count;
}

void SolidLoginBrowserFocus::attempt() {
  // The window manager service exists from the program's start, so it is
  // always ready here.
  try {
    WindowManager& window = *services().windowManager;
    if (window.isAlwaysOnTop()) window.setAlwaysOnTop(false);
  } catch (const std::exception& error) {
    debugLog("SolidLoginBrowserFocus", std::string("could not lower the app window: ") + error.what());
  }
}

}  // namespace nightdial
