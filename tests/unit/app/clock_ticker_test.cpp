/*
 * Checks the timer that moves the clock on at each whole second. Starting arms a single timer for
 * the rest of the current second; when it fires, the ticker reads the clock, arms the next timer
 * and calls the rebuild callback. Clock and timers are fakes, so a test sets the time by hand,
 * fires the timer and looks at the delay of the one now pending.
 */
#include "app/views/clock_ticker.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/unit/app/app_fakes.h"

namespace nightdial {
namespace {

using std::chrono::milliseconds;
using test::at;

class ClockTickerTest : public ::testing::Test {
 protected:
  test::ScopedFakeTime fake;
  int rebuilds = 0;
};

TEST_F(ClockTickerTest, FirstDelayReachesTheNextWholeSecond) {
  struct Case {
    WallTime time;
    long long delay;
  };
  // The delay is 1000 less the milliseconds of the time: 999 leaves 1, 500 leaves 500, and 0 gives
  // a full 1000, never 0.
  const Case cases[] = {
      {WallTime{2026, 12, 31, 23, 59, 59, 999, 0}, 1},
      {at(12, 0, 0, 0, 0), 1000},
      {at(12, 0, 0, 0, 999), 1000},  // microseconds do not count
      {at(12, 0, 0, 1, 0), 999},
      {at(8, 30, 15, 500, 400), 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    EXPECT_EQ(ClockTicker::delayAfter(c.time), milliseconds(c.delay));
    // The ticker reads the installed clock, so the time has to be set before start.
    fake.clock->current = c.time;
    ClockTicker ticker;
    ticker.start();
    const auto pending = fake.timers->pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending.front().delay, milliseconds(c.delay));
  }
}

TEST_F(ClockTickerTest, EveryTickReadsTheClockAgainAndRealigns) {
  fake.clock->current = at(12, 0, 0, 300);
  ClockTicker ticker([this] { ++rebuilds; });
  ticker.start();
  EXPECT_EQ(ticker.now(), at(12, 0, 0, 300));
  EXPECT_EQ(fake.timers->pending().front().delay, milliseconds(700));

  // Late by 50 ms: the new second is shown and the next wait is shorter.
  fake.clock->current = at(12, 0, 1, 50);
  ASSERT_TRUE(fake.timers->fireNext());
  EXPECT_EQ(rebuilds, 1);
  EXPECT_EQ(ticker.now(), at(12, 0, 1, 50));
  EXPECT_EQ(fake.timers->pending().front().delay, milliseconds(950));

  // Early by 2 ms: the old second again, then a wait of only 2 ms.
  fake.clock->current = at(12, 0, 1, 998);
  ASSERT_TRUE(fake.timers->fireNext());
  EXPECT_EQ(ticker.now().second, 1);
  EXPECT_EQ(fake.timers->pending().front().delay, milliseconds(2));

  fake.clock->current = at(12, 0, 2, 1);
  ASSERT_TRUE(fake.timers->fireNext());
  EXPECT_EQ(ticker.now().second, 2);
  EXPECT_EQ(fake.timers->pending().front().delay, milliseconds(999));
  // The early tick counts as well: it rebuilds with the old second, and its short wait brings the
  // right one.
  EXPECT_EQ(rebuilds, 3);
}

TEST_F(ClockTickerTest, ExactlyOneTimerIsPendingAtAnyTime) {
  fake.clock->current = at(7, 0, 0, 100);
  ClockTicker ticker([this] { ++rebuilds; });
  // Making a ticker arms nothing; that takes a start.
  EXPECT_TRUE(fake.timers->pending().empty());
  ticker.start();
  EXPECT_EQ(fake.timers->pending().size(), 1u);
  ticker.start();  // shown again: re-armed, not doubled
  EXPECT_EQ(fake.timers->pending().size(), 1u);
  for (int i = 0; i < 5; ++i) {
    fake.clock->current = at(7, 0, 1 + i, 3);
    ASSERT_TRUE(fake.timers->fireNext());
    EXPECT_EQ(fake.timers->pending().size(), 1u);
  }
  EXPECT_EQ(rebuilds, 5);
  EXPECT_TRUE(ticker.running());
}

// Both ways to end a ticker, leaving its scope and calling stop, must cancel the pending timer,
// because its callback refers to an object that may be gone.
TEST_F(ClockTickerTest, RemovalBeforeTheFirstTickCancelsAndNeverCallsBack) {
  fake.clock->current = at(7, 0, 0, 100);
  {
    ClockTicker ticker([this] { ++rebuilds; });
    ticker.start();
    ASSERT_EQ(fake.timers->pending().size(), 1u);
  }
  EXPECT_TRUE(fake.timers->pending().empty());
  EXPECT_FALSE(fake.timers->fireNext());
  EXPECT_EQ(rebuilds, 0);

  ClockTicker stopped([this] { ++rebuilds; });
  stopped.start();
  stopped.stop();
  EXPECT_FALSE(stopped.running());
  EXPECT_FALSE(fake.timers->fireNext());
  EXPECT_EQ(rebuilds, 0);
}

TEST_F(ClockTickerTest, TimeIsReadOnFirstUseAndKeptUntilTheNextTick) {
  fake.clock->current = at(9, 0, 0);
  ClockTicker ticker;
  // Moves the clock between construction and the first call of now, to show that the constructor
  // does not fix the time.
  fake.clock->current = at(9, 0, 5, 10);
  EXPECT_EQ(ticker.now(), at(9, 0, 5, 10));
  fake.clock->current = at(9, 0, 6, 10);
  EXPECT_EQ(ticker.now(), at(9, 0, 5, 10));
}

TEST_F(ClockTickerTest, NewRebuildKeepsTheTimeAndThePendingTimer) {
  fake.clock->current = at(9, 0, 0, 400);
  int other = 0;
  ClockTicker ticker([this] { ++rebuilds; });
  ticker.start();
  const auto before = fake.timers->pending();
  ticker.setRebuild([&other] { ++other; });
  const auto after = fake.timers->pending();
  ASSERT_EQ(after.size(), 1u);
  // The same state object means the very timer armed by start is still waiting. A re-armed one
  // could show an equal delay and go unnoticed.
  EXPECT_EQ(after.front().state, before.front().state);
  EXPECT_EQ(ticker.now(), at(9, 0, 0, 400));
  fake.clock->current = at(9, 0, 1, 2);
  fake.timers->fireNext();
  EXPECT_EQ(rebuilds, 0);
  EXPECT_EQ(other, 1);
}

TEST_F(ClockTickerTest, RebuildThatEndsThePageIsSafe) {
  fake.clock->current = at(9, 0, 0, 400);
  // Held by pointer so that the callback can destroy it. The callback is set afterwards because it
  // refers to this variable.
  auto ticker = std::make_unique<ClockTicker>();
  ticker->setRebuild([&] {
    ++rebuilds;
    // Destroys the ticker while its own tick is still running. After the callback the tick must
    // not touch its members, and no timer may stay armed.
    ticker.reset();
  });
  ticker->start();
  fake.clock->current = at(9, 0, 1, 0);
  ASSERT_TRUE(fake.timers->fireNext());
  EXPECT_EQ(rebuilds, 1);
  EXPECT_EQ(ticker, nullptr);
  EXPECT_TRUE(fake.timers->pending().empty());
}

}  // namespace
}  // namespace nightdial
