/*
 * Checks the angles of the three clock hands, in radians growing from zero at twelve, against
 * values worked out from the time's fields. The hour and minute hands creep with the smaller
 * units, while fractions of a second move none of them.
 */
#include "app/utils/hand_angles.h"

#include <gtest/gtest.h>

#include <numbers>

#include "tests/unit/app/app_fakes.h"

namespace nightdial {
namespace {

using test::at;
constexpr double pi = std::numbers::pi;

TEST(HandAngles, KnownPositions) {
  struct Case {
    WallTime time;
    double hour;
    double minute;
    double second;
  };
  // At 10:10:30 the minute hand has covered 10.5 of 60 minutes and the second hand half a turn.
  // 15:00 equals 3:00, as the hour hand turns twice a day.
  const Case cases[] = {
      {at(3, 0, 0), pi / 2, 0, 0},
      {at(15, 0, 0), pi / 2, 0, 0},
      {at(15, 30, 0), 3.5 * 2 * pi / 12, pi, 0},
      {at(10, 10, 30), (10 + 10 / 60.0 + 30 / 3600.0) * 2 * pi / 12, 10.5 / 60 * 2 * pi, pi},
      {at(0, 0, 0), 0, 0, 0},
      {at(12, 0, 0), 0, 0, 0},
      {at(23, 59, 59), (11 + 59 / 60.0 + 59 / 3600.0) * 2 * pi / 12, (59 + 59 / 60.0) * 2 * pi / 60,
       59 * 2 * pi / 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.time.hour << ":" << c.time.minute << ":" << c.time.second);
    EXPECT_NEAR(hourAngle(c.time), c.hour, 1e-12);
    EXPECT_NEAR(minuteAngle(c.time), c.minute, 1e-12);
    EXPECT_NEAR(secondAngle(c.time), c.second, 1e-12);
  }
}

TEST(HandAngles, MillisecondsDoNotMoveTheHands) {
  const WallTime whole = at(10, 10, 30, 0);
  const WallTime later = at(10, 10, 30, 999, 999);
  // Exact equality holds only if the fraction is left out of the sum altogether.
  EXPECT_EQ(hourAngle(whole), hourAngle(later));
  EXPECT_EQ(minuteAngle(whole), minuteAngle(later));
  EXPECT_EQ(secondAngle(whole), secondAngle(later));
  // The minute hand moves a tenth of a degree each second.
  EXPECT_NEAR(minuteAngle(at(10, 10, 31)) - minuteAngle(whole), 0.1 * pi / 180, 1e-12);
}

}  // namespace
}  // namespace nightdial
