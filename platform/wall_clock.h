#pragma once

#include <compare>
#include <memory>

namespace nightdial {

/// A local wall-clock time in the system's time zone, as shown on a clock.
struct WallTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;   // 0..23
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  int microsecond = 0;

  auto operator<=>(const WallTime&) const = default;
};

/// Where the current time comes from. The system clock in the app; a fake
/// that tests set by hand.
class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual WallTime now() const = 0;
};

/// The system clock, in the time zone of the process (TZ or /etc/localtime).
class SystemWallClock final : public WallClock {
 public:
  WallTime now() const override;
};

/// The process's clock: SystemWallClock unless a test installed another.
WallClock& wallClock();
void setWallClock(std::shared_ptr<WallClock> clock);

}  // namespace nightdial
