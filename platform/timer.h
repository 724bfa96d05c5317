#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace nightdial {

/// A pending one-shot timer. Destroying the handle or calling cancel stops
/// it; once it has fired it is no longer pending.
class TimerHandle {
 public:
  TimerHandle() = default;
  explicit TimerHandle(std::shared_ptr<struct TimerState> state) : _state(std::move(state)) {}
  TimerHandle(TimerHandle&&) noexcept = default;
  TimerHandle& operator=(TimerHandle&& other) noexcept;
  TimerHandle(const TimerHandle&) = delete;
  TimerHandle& operator=(const TimerHandle&) = delete;
  ~TimerHandle() { cancel(); }

  void cancel();
  bool pending() const;

 private:
  std::shared_ptr<struct TimerState> _state;
};

/// Shared between a handle and the source that fires it.
struct TimerState {
  std::function<void()> callback;
  std::function<void()> cancel;  // set by the source
  bool pending = true;
};

/// Where one-shot timers come from: the GLib main loop in the app, a manual
/// source in tests.
class TimerSource {
 public:
  virtual ~TimerSource() = default;
  [[nodiscard]] virtual TimerHandle oneShot(std::chrono::milliseconds delay, std::function<void()> callback) = 0;
};

/// One-shot timers on the default GLib main context (g_timeout_add, never the
/// coalescing seconds variant).
class GlibTimerSource final : public TimerSource {
 public:
  TimerHandle oneShot(std::chrono::milliseconds delay, std::function<void()> callback) override;
};

/// The process's timer source: GlibTimerSource unless a test installed another.
TimerSource& timers();
void setTimers(std::shared_ptr<TimerSource> source);

}  // namespace nightdial
