/*
 * Turns wall time into fractions of a full turn, in radians.
 */
#include "app/utils/hand_angles.h"

#include <numbers>

namespace nightdial {

namespace {
constexpr double fullTurn = 2 * std::numbers::pi;
}

double hourAngle(const WallTime& time) {
  // 15:30:00 gives 3.5 twelfths of a turn, about 1.83.
  return ((time.hour % 12) + time.minute / 60.0 + time.second / 3600.0) * fullTurn / 12.0;
}

double minuteAngle(const WallTime& time) { return (time.minute + time.second / 60.0) * fullTurn / 60.0; }

double secondAngle(const WallTime& time) { return time.second * fullTurn / 60.0; }

}  // namespace nightdial
