#pragma once

#include <string>

#include "platform/wall_clock.h"

namespace nightdial {

/// The digital clock's text in English (en_US) whatever the process's
/// locale: "13:05", "13:05:09", "1:05 PM" or "1:05:09 PM". The fields of
/// `time` are shown as they are; no time zone is applied to them.
std::string formatTime(const WallTime& time, bool seconds, bool hour24);

/// The date line in English: weekday, day, month, year ("Monday 5 January 2026").
std::string formatDate(const WallTime& time);

}  // namespace nightdial
