#pragma once

#include <memory>

#include "platform/fake/fake_clock.h"
#include "tests/support/fake_services.h"

namespace nightdial::test {

/// Installs the fakes, with an empty in-memory preferences store, for the
/// life of the object.
struct ScopedMemoryPrefs : InstalledFakes {
  std::shared_ptr<MemoryPrefsStore> store = prefs;
};

/// Installs a hand-set wall clock and hand-fired timers for the life of the
/// object, then puts the real ones back.
struct ScopedFakeTime {
  ScopedFakeTime() : clock(std::make_shared<FakeWallClock>()), timers(std::make_shared<FakeTimerSource>()) {
    setWallClock(clock);
    setTimers(timers);
  }
  ~ScopedFakeTime() {
    setWallClock(nullptr);
    setTimers(nullptr);
  }
  std::shared_ptr<FakeWallClock> clock;
  std::shared_ptr<FakeTimerSource> timers;
};

inline WallTime at(int hour, int minute, int second, int millisecond = 0, int microsecond = 0) {
  return WallTime{2026, 1, 5, hour, minute, second, millisecond, microsecond};
}

}  // namespace nightdial::test
