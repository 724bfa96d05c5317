/*
 * Checks that the offset is a point on a circle of radius 12 picked by the minute of the day
 * alone. Seconds, smaller parts and the date must leave it unchanged, while the next minute must
 * move it. The times come from the shared helper at, which fixes the date.
 */
#include "app/utils/burn_in_offset.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/unit/app/app_fakes.h"

namespace nightdial {
namespace {

using test::at;

TEST(BurnInOffset, StepsRoundTheCircleByTheGoldenAngleEachMinute) {
  struct Case {
    int hour;
    int minute;
    double dx;
    double dy;
  };
  // The angle is minutes since midnight times about 137.508°. Minute 1 gives 12·cos = -8.848 and
  // 12·sin = 8.106; 1:00 is minute 60, 8250.5° or 330.5° after whole turns, which gives 10.441 and
  // -5.915.
  const Case cases[] = {
      {0, 0, 12, 0},
      {0, 1, -8.848, 8.106},
      {0, 2, 1.049, -11.954},
      {1, 0, 10.441, -5.915},
      {23, 59, -7.109, -9.668},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute);
    const Offset o = burnInOffset(at(c.hour, c.minute, 0));
    EXPECT_NEAR(o.dx, c.dx, 0.001);
    EXPECT_NEAR(o.dy, c.dy, 0.001);
    EXPECT_NEAR(std::hypot(o.dx, o.dy), 12, 1e-9);
  }
}

// At minute 59 the follow-up check wraps to minute 0 of the same hour, so 23:59 is compared with
// 23:00.
TEST(BurnInOffset, EverySecondOfAMinuteGivesTheSameOffset) {
  for (const auto& [hour, minute] : {std::pair{0, 0}, {7, 31}, {23, 59}}) {
    const Offset first = burnInOffset(at(hour, minute, 0));
    for (int second = 0; second < 60; ++second) {
      SCOPED_TRACE(testing::Message() << hour << ":" << minute << ":" << second);
      EXPECT_EQ(burnInOffset(at(hour, minute, second, 999, 999)), first);
    }
    // The next minute moves on.
    EXPECT_NE(burnInOffset(at(hour, minute + 1 == 60 ? 0 : minute + 1, 0)), first);
  }
}

TEST(BurnInOffset, OnlyTheTimeOfDayCounts) {
  WallTime other = at(13, 7, 0);
  other.year = 1999;
  other.month = 12;
  other.day = 31;
  EXPECT_EQ(burnInOffset(other), burnInOffset(at(13, 7, 0)));
}

}  // namespace
}  // namespace nightdial
