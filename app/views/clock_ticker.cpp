#include "app/views/clock_ticker.h"

namespace nightdial {

ClockTicker::ClockTicker(Rebuild rebuild) : _rebuild(std::move(rebuild)) {}

ClockTicker::~ClockTicker() { stop(); }

void ClockTicker::start() {
  _now = _read();
  _schedule();
}

void ClockTicker::stop() { _timer.cancel(); }

const WallTime& ClockTicker::now() {
  if (!_now) _now = _read();
  return *_now;
}

std::chrono::milliseconds ClockTicker::delayAfter(const WallTime& time) {
  return std::chrono::milliseconds(1000 - time.millisecond);
}

WallTime ClockTicker::_read() const { return wallClock().now(); }

void ClockTicker::_schedule() {
  // Assigning the new handle cancels a timer still pending from before, so
  // there is never more than one.
  _timer = timers().oneShot(delayAfter(_read()), [this] { _tick(); });
}

void ClockTicker::_tick() {
  _now = _read();
  // Re-arm before asking for the rebuild: the rebuild may end the page, and
  // with it this ticker, so nothing of `this` is touched after it.
  _schedule();
  if (_rebuild) {
    auto rebuild = _rebuild;
    rebuild();
  }
}

}  // namespace nightdial
