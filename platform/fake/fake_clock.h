#pragma once

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/timer.h"
#include "platform/wall_clock.h"

namespace nightdial {

/// A wall clock the test sets by hand.
class FakeWallClock final : public WallClock {
 public:
  WallTime now() const override { return current; }
  WallTime current;
};

/// One-shot timers that fire only when the test says so.
class FakeTimerSource final : public TimerSource {
 public:
  struct Armed {
    std::chrono::milliseconds delay;
    std::shared_ptr<TimerState> state;
  };

  TimerHandle oneShot(std::chrono::milliseconds delay, std::function<void()> callback) override {
    auto state = std::make_shared<TimerState>();
    state->callback = std::move(callback);
    state->cancel = [] {};
    _armed.push_back({delay, state});
    return TimerHandle(state);
  }

  /// Timers armed so far that are still pending, oldest first.
  std::vector<Armed> pending() const {
    std::vector<Armed> out;
    std::copy_if(_armed.begin(), _armed.end(), std::back_inserter(out), [](const Armed& a) { return a.state->pending; });
    return out;
  }
  /// Every delay ever armed, in order.
  std::vector<std::chrono::milliseconds> delays() const {
    std::vector<std::chrono::milliseconds> out;
    for (const auto& a : _armed) out.push_back(a.delay);
    return out;
  }
  /// Fires the oldest pending timer; answers false when none is pending.
  bool fireNext() { return fireFirst([](const Armed&) { return true; }); }
  /// Fires the oldest pending timer armed with `delay`; answers false when
  /// none is pending.
  bool fire(std::chrono::milliseconds delay) {
    return fireFirst([delay](const Armed& a) { return a.delay == delay; });
  }
  /// Fires the newest pending timer armed with `delay`; answers false when
  /// none is pending.
  bool fireNewest(std::chrono::milliseconds delay) {
    for (auto a = _armed.rbegin(); a != _armed.rend(); ++a) {
      if (a->state->pending && a->delay == delay) return fireState(a->state);
    }
    return false;
  }
  /// Whether a timer armed with `delay` is pending.
  bool pendingWith(std::chrono::milliseconds delay) const {
    return std::any_of(_armed.begin(), _armed.end(),
                       [delay](const Armed& a) { return a.state->pending && a.delay == delay; });
  }

 private:
  template <class Match>
  bool fireFirst(Match match) {
    for (auto& a : _armed) {
      if (a.state->pending && match(a)) return fireState(a.state);
    }
    return false;
  }
  static bool fireState(std::shared_ptr<TimerState> state) {
    state->pending = false;
    auto cb = std::move(state->callback);
    state->callback = nullptr;
    if (cb) cb();
    return true;
  }

  std::vector<Armed> _armed;
};

}  // namespace nightdial
