#pragma once

#include <array>
#include <chrono>

#include "platform/timer.h"

namespace nightdial {

/// Lets the browser come in front of the app window while a login or logout
/// runs in it: a window kept above the others would hide the browser. Three
/// attempts, 600 ms, 1800 ms and 4 s after start(), each clearing the
/// window's keep-above setting (through the window manager service) when it
/// is set. UI thread only.
class SolidLoginBrowserFocus {
 public:
  static constexpr std::array<std::chrono::milliseconds, 3> delays{
      std::chrono::milliseconds(600), std::chrono::milliseconds(1800), std::chrono::milliseconds(4000)};

  /// Cancels attempts still pending and schedules the three again.
  static void start();
  /// Cancels the attempts not yet run.
  static void cancelPending();
  /// How many attempts are still pending (tests).
  static int pendingAttempts();

 private:
  static void attempt();
  static std::array<TimerHandle, 3>& handles();
};

}  // namespace nightdial
