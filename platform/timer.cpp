/*
 * Runs one-shot callbacks on the GLib main loop and lets their handles call them off. A handle and
 * its GLib source share one TimerState, whose pending flag is cleared by whichever comes first,
 * firing or cancelling, so a callback runs at most once. Timers come from a replaceable
 * process-wide source.
 */
#include "platform/timer.h"

#include <glib.h>

#include <mutex>

namespace nightdial {

TimerHandle& TimerHandle::operator=(TimerHandle&& other) noexcept {
  if (this != &other) {
    cancel();
    _state = std::move(other._state);
  }
  return *this;
}

void TimerHandle::cancel() {
  if (_state && _state->pending) {
    // The handle's own reference keeps the state alive while removing the source frees the
    // GlibTimer and its share.
    _state->pending = false;
    if (_state->cancel) _state->cancel();
    _state->callback = nullptr;
  }
  _state.reset();
}

bool TimerHandle::pending() const { return _state && _state->pending; }

namespace {

struct GlibTimer {
  std::shared_ptr<TimerState> state;
};

gboolean fireGlibTimer(gpointer data) {
  auto* timer = static_cast<GlibTimer*>(data);
  auto state = timer->state;
  if (state->pending) {
    // Cleared before the callback runs, so a callback that cancels or replaces its own handle does
    // not try to remove the source being dispatched.
    state->pending = false;
    state->cancel = nullptr;  // the source is going away on its own
    auto callback = std::move(state->callback);
    state->callback = nullptr;
    if (callback) callback();
  }
  return G_SOURCE_REMOVE;
}

void freeGlibTimer(gpointer data) { delete static_cast<GlibTimer*>(data); }

}  // namespace

TimerHandle GlibTimerSource::oneShot(std::chrono::milliseconds delay, std::function<void()> callback) {
  auto state = std::make_shared<TimerState>();
  state->callback = std::move(callback);
  // Clamped rather than cast: a delay past the range of guint would wrap
  // round and fire far too early.
  const auto count = delay.count();
  const guint ms = count < 0 ? 0u : count > G_MAXUINT ? G_MAXUINT : static_cast<guint>(count);
  const guint id = g_timeout_add_full(G_PRIORITY_DEFAULT, ms, fireGlibTimer, new GlibTimer{state}, freeGlibTimer);
  state->cancel = [id] { g_source_remove(id); };
  return TimerHandle(state);
}

namespace {
std::shared_ptr<TimerSource>& currentTimers() {
  static std::shared_ptr<TimerSource> source = std::make_shared<GlibTimerSource>();
  return source;
}
}  // namespace

TimerSource& timers() { return *currentTimers(); }
void setTimers(std::shared_ptr<TimerSource> source) {
  // Null brings back a GLib source.
  currentTimers() = source ? std::move(source) : std::make_shared<GlibTimerSource>();
}

}  // namespace nightdial
