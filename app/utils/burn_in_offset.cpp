/*
 * Maps the shown minute to a point on a circle, keeping no state between calls.
 */
#include "app/utils/burn_in_offset.h"

#include <cmath>
#include <numbers>

namespace nightdial {

namespace {

// π × (3 − √5), about 137.5°.
const double goldenAngle = std::numbers::pi * (3 - std::sqrt(5.0));

}  // namespace

Offset burnInOffset(const WallTime& time) {
  // 00:00 gives (12, 0), 00:01 about (-8.8, 8.1).
  const int minuteOfDay = time.hour * 60 + time.minute;
  const double angle = minuteOfDay * goldenAngle;
  return {burnInRadius * std::cos(angle), burnInRadius * std::sin(angle)};
}

}  // namespace nightdial
