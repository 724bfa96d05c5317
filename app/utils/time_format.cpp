#include "app/utils/time_format.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace nightdial {

// The texts are fixed English patterns on wall-time fields that are already
// local, so they are put together here rather than with a date library: no
// locale, time zone or calendar machinery has anything to decide, and ICU's
// three libraries (some 5 MB resident, and their loading) stayed out of the
// clock's start. The names and paddings are those of en_US.

namespace {

constexpr const char* kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

std::string printed(const char* pattern, auto... values) {
  char text[96];
  const int n = std::snprintf(text, sizeof text, pattern, values...);
  return std::string(text, n < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), sizeof text - 1));
}

}  // namespace

std::string formatTime(const WallTime& time, bool seconds, bool hour24) {
  if (hour24) {
    return seconds ? printed("%02d:%02d:%02d", time.hour, time.minute, time.second)
                   : printed("%02d:%02d", time.hour, time.minute);
  }
  const int hour12 = time.hour % 12 == 0 ? 12 : time.hour % 12;
  const char* half = time.hour < 12 ? "AM" : "PM";
  return seconds ? printed("%d:%02d:%02d %s", hour12, time.minute, time.second, half)
                 : printed("%d:%02d %s", hour12, time.minute, half);
}

std::string formatDate(const WallTime& time) {
  using namespace std::chrono;
  // Proleptic Gregorian throughout, like the fields we are given.
  const year_month_day date{year{time.year}, month{static_cast<unsigned>(time.month)},
                            day{static_cast<unsigned>(time.day)}};
  const unsigned weekday = std::chrono::weekday{sys_days{date}}.c_encoding();
  // Years before year 1 count back from it, as in the calendar's era.
  const int shownYear = time.year >= 1 ? time.year : 1 - time.year;
  return printed("%s %d %s %04d", kWeekdays[weekday], time.day, kMonths[((time.month - 1) % 12 + 12) % 12], shownYear);
}

}  // namespace nightdial
