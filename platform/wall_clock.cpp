/*
 * Splits the system time into local calendar fields and fractions of a second, and holds the
 * replaceable process-wide clock, where null restores the system one.
 */
#include "platform/wall_clock.h"

#include <chrono>
#include <ctime>

namespace nightdial {

WallTime SystemWallClock::now() const {
  const auto tp = std::chrono::system_clock::now();
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(tp.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(us / 1000000);
  long long frac = us % 1000000;
  // Division rounds toward zero, so times before 1970 borrow a second: -1 us becomes second -1
  // with 999999 us, stored as 999 ms and 999 us.
  if (frac < 0) {
    frac += 1000000;
    --secs;
  }
  std::tm local{};
  localtime_r(&secs, &local);
  return WallTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec, static_cast<int>(frac / 1000), static_cast<int>(frac % 1000)};
}

namespace {
std::shared_ptr<WallClock>& currentClock() {
  static std::shared_ptr<WallClock> clock = std::make_shared<SystemWallClock>();
  return clock;
}
}  // namespace

WallClock& wallClock() { return *currentClock(); }
void setWallClock(std::shared_ptr<WallClock> clock) {
  currentClock() = clock ? std::move(clock) : std::make_shared<SystemWallClock>();
}

}  // namespace nightdial
