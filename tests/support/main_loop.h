#pragma once

#include <glib.h>

#include <chrono>
#include <functional>

namespace nightdial::test {

/// Runs the default main context until `done` answers true or the time runs
/// out; answers whether `done` became true.
inline bool pumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return true;
}

/// Runs the default main context for the given time.
inline void pumpFor(std::chrono::milliseconds time) {
  pumpUntil([] { return false; }, time);
}

}  // namespace nightdial::test
