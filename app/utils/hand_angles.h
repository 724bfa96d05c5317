#pragma once

#include "platform/wall_clock.h"

namespace nightdial {

// Hand angles in radians, clockwise from 12 o'clock. Only the whole hour,
// minute and second are used: the second hand jumps once a second, and the
// other hands move on with every second.

/// ((h mod 12) + m / 60 + s / 3600) of the twelve hours.
double hourAngle(const WallTime& time);
/// (m + s / 60) of the sixty minutes.
double minuteAngle(const WallTime& time);
/// s of the sixty seconds.
double secondAngle(const WallTime& time);

}  // namespace nightdial
