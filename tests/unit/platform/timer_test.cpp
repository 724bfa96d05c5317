/*
 * Checks the one-shot timers that run on the GLib main loop, and the exchange of the process-wide
 * timer source. A callback runs only while the loop is being pumped, so each test arms its timers
 * first and then calls pumpUntil or pumpFor. The TimerHandle owns its timer: cancelling, dropping
 * or overwriting the handle stops it.
 */
#include "platform/timer.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/fake/fake_clock.h"
#include "tests/support/main_loop.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;
using test::pumpFor;
using test::pumpUntil;

TEST(GlibTimer, OneShotsFireOnceInOrderOfTheirDelays) {
  GlibTimerSource source;
  std::string fired;
  // Armed out of order, so "abc" can only come from the delays.
  auto slow = source.oneShot(60ms, [&] { fired += "c"; });
  auto fast = source.oneShot(10ms, [&] { fired += "a"; });
  auto middle = source.oneShot(35ms, [&] { fired += "b"; });
  EXPECT_TRUE(slow.pending());
  ASSERT_TRUE(pumpUntil([&] { return fired.size() == 3; }));
  // Longer than the longest delay, which gives a timer that wrongly repeats the time to add a
  // letter.
  pumpFor(100ms);
  EXPECT_EQ(fired, "abc");
  EXPECT_FALSE(slow.pending());
  EXPECT_FALSE(fast.pending());
  EXPECT_FALSE(middle.pending());
  slow.cancel();  // after firing: harmless
}

TEST(GlibTimer, CancelDestructionAndReplacementStopATimer) {
  GlibTimerSource source;
  std::string fired;
  auto cancelled = source.oneShot(10ms, [&] { fired += "x"; });
  cancelled.cancel();
  EXPECT_FALSE(cancelled.pending());
  { auto dropped = source.oneShot(10ms, [&] { fired += "y"; }); }
  auto replaced = source.oneShot(10ms, [&] { fired += "z"; });
  // The stopped timers were due at 10 ms and this one at 20 ms, so any that survived would show up
  // in `fired` as well.
  replaced = source.oneShot(20ms, [&] { fired += "n"; });
  // Moving a handle keeps its timer.
  TimerHandle moved(std::move(replaced));
  EXPECT_TRUE(moved.pending());
  ASSERT_TRUE(pumpUntil([&] { return !fired.empty(); }));
  pumpFor(60ms);
  EXPECT_EQ(fired, "n");
}

TEST(GlibTimer, CallbackMayRearmOrDropItsOwnHandle) {
  GlibTimerSource source;
  int ticks = 0;
  TimerHandle handle;
  std::function<void()> tick = [&] {
    ++ticks;
    // The ticker's pattern: the handle that just fired is replaced from
    // inside its own callback.
    if (ticks < 3) handle = source.oneShot(5ms, tick);
  };
  handle = source.oneShot(5ms, tick);
  ASSERT_TRUE(pumpUntil([&] { return ticks == 3; }));

  bool ran = false;
  // On the heap so that the callback can delete the handle of the very timer that is firing. `ran`
  // is set first, and nothing captured is used after the delete.
  auto* own = new TimerHandle();
  *own = source.oneShot(5ms, [&] {
    ran = true;
    delete own;
  });
  ASSERT_TRUE(pumpUntil([&] { return ran; }));
  pumpFor(30ms);
  EXPECT_EQ(ticks, 3);
}

TEST(GlibTimer, HugeDelayDoesNotWrapRound) {
  GlibTimerSource source;
  bool fired = false;
  // GLib takes the delay as a guint of milliseconds, where G_MAXUINT + 1 would wrap to 0 and fire
  // at once. The cast comes before the addition so that the sum itself does not wrap.
  const auto beyond = std::chrono::milliseconds(static_cast<long long>(G_MAXUINT) + 1);
  auto handle = source.oneShot(beyond, [&] { fired = true; });
  pumpFor(50ms);
  EXPECT_FALSE(fired);
  EXPECT_TRUE(handle.pending());
}

TEST(GlibTimer, NegativeDelayFiresSoon) {
  GlibTimerSource source;
  bool fired = false;
  // Converted to unsigned unchecked, -5 would become a wait of weeks.
  auto handle = source.oneShot(-5ms, [&] { fired = true; });
  EXPECT_FALSE(fired);  // never inline
  EXPECT_TRUE(pumpUntil([&] { return fired; }));
}

TEST(Timers, ProcessSourceCanBeReplacedAndRestored) {
  auto fake = std::make_shared<FakeTimerSource>();
  setTimers(fake);
  bool fired = false;
  auto handle = timers().oneShot(1000ms, [&] { fired = true; });
  ASSERT_EQ(fake->pending().size(), 1u);
  // Fires the 1000 ms timer without waiting for it.
  EXPECT_TRUE(fake->fireNext());
  EXPECT_TRUE(fired);
  // A null source brings back the GLib one; otherwise later tests in this process would get the
  // fake.
  setTimers(nullptr);
  EXPECT_NE(dynamic_cast<GlibTimerSource*>(&timers()), nullptr);
}

}  // namespace
}  // namespace nightdial
