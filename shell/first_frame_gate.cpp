/*
 * A one-way latch: open() sets a flag under the mutex and wakes all waiters, and nothing resets
 * it.
 */
#include "shell/first_frame_gate.h"

#include <condition_variable>
#include <mutex>

namespace nightdial {
namespace {

struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
};

Gate& gate() {
  static Gate* g = new Gate();  // lives to the end: waiting threads may outlive main
  return *g;
}

}  // namespace

void FirstFrameGate::open() {
  auto& g = gate();
  {
    std::lock_guard lock(g.mutex);
    g.open = true;
  }
  g.changed.notify_all();
}

bool FirstFrameGate::wait(std::chrono::milliseconds limit) {
  auto& g = gate();
  std::unique_lock lock(g.mutex);
  // Testing the flag covers spurious wake-ups and a gate opened before the wait began, which
  // returns at once.
  return g.changed.wait_for(lock, limit, [&] { return g.open; });
}

}  // namespace nightdial
