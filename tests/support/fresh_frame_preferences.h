#pragma once

// The frame preferences of the process as they are before anything used
// them, for tests that each play a first start.

#include <glib.h>

#include <memory>

#include "frame/services/solid_preferences.h"

namespace nightdial::test {

/// Makes the process's one SolidPreferencesNotifier new: nothing read, no
/// buttons known, no listeners. The program creates it on first use and
/// keeps it for the run, so a test builds the new one in its place, where
/// every later solidPreferencesNotifier() finds it. Work still waiting in
/// the main loop (the app bar's hand-over of its buttons) runs first, on the
/// notifier it was meant for. Call it while no screen listens to it.
inline void freshFramePreferences() {
  for (int i = 0; i < 1000 && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
  auto& notifier = solidPreferencesNotifier();
  std::destroy_at(&notifier);
  std::construct_at(&notifier);
}

}  // namespace nightdial::test
