#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "platform/timer.h"
#include "platform/wall_clock.h"

namespace nightdial {

/// The one source of the current time for a clock page: it holds the time
/// to show and asks its page to rebuild just after each whole second of the
/// wall clock. Exactly one one-shot timer is pending while it runs; each
/// tick re-reads the clock and aims at the next whole second, so neither an
/// early nor a late timer lets drift build up.
///
/// Owned by the page; UI thread only. Destroying it cancels the timer.
class ClockTicker {
 public:
  /// Called after each tick, once `now()` holds the new time.
  using Rebuild = std::function<void()>;

  explicit ClockTicker(Rebuild rebuild = {});
  ~ClockTicker();
  ClockTicker(const ClockTicker&) = delete;
  ClockTicker& operator=(const ClockTicker&) = delete;

  /// Replaces the rebuild callback (the page was rebuilt in place); the time
  /// and the pending timer stay.
  void setRebuild(Rebuild rebuild) { _rebuild = std::move(rebuild); }

  /// Starts ticking when the page is shown: the time is read afresh and the
  /// first timer armed. A second start re-arms rather than adding a timer.
  void start();
  /// Stops ticking (the page was removed): the pending timer is cancelled and
  /// no further rebuild is asked for.
  void stop();
  bool running() const { return _timer.pending(); }

  /// The time to show; read from the wall clock the first time it is needed.
  const WallTime& now();

  /// The delay from `time` to the next whole second: 1000 − its millisecond
  /// part, so between 1 and 1000 ms (the microseconds are ignored).
  static std::chrono::milliseconds delayAfter(const WallTime& time);

 private:
  WallTime _read() const;
  void _schedule();
  void _tick();

  Rebuild _rebuild;
  std::optional<WallTime> _now;
  TimerHandle _timer;
};

}  // namespace nightdial
