#pragma once

#include "app/utils/offset.h"
#include "platform/wall_clock.h"

namespace nightdial {

/// How far the fullscreen face moves from its place.
inline constexpr double burnInRadius = 12;

/// The shift of the fullscreen face against burn-in for the shown time:
/// minute n of the day (hour × 60 + minute; seconds are ignored) lies at the
/// angle n × π × (3 − √5) on a circle of radius 12. Stepping by the golden
/// angle spreads the positions evenly round the circle, and the pattern
/// starts again at midnight.
Offset burnInOffset(const WallTime& time);

}  // namespace nightdial
