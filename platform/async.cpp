#include "platform/async.h"

#include <glib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace nightdial {
namespace {

/// The worker threads for blocking work: a few that stay, and more when
/// every one is busy, so that work that waits long (a browser login, a
/// keyring that does not answer) never holds back the next job. A thread
/// beyond the few ends after it has been idle for a while. Threads are
/// detached: work still queued when the program exits is abandoned.
class WorkerPool {
 public:
  WorkerPool() : _steady(std::max(2u, std::min(4u, std::thread::hardware_concurrency()))) {
    std::lock_guard lock(_mutex);
    for (unsigned i = 0; i < _steady; ++i) start(false);
  }

  void submit(std::function<void()> job) {
    {
      std::lock_guard lock(_mutex);
      _jobs.push_back(std::move(job));
      // Every job queued beyond the idle threads gets a thread of its own.
      if (_jobs.size() > _idle && _threads < maxThreads) start(true);
    }
    _ready.notify_one();
  }

 private:
  /// Far more than the app ever runs at once; a bound against a flood.
  static constexpr unsigned maxThreads = 64;
  static constexpr std::chrono::seconds extraIdleLife{30};

  /// Needs `_mutex` held.
  void start(bool extra) {
    ++_threads;
    std::thread([this, extra] { loop(extra); }).detach();
  }

  void loop(bool extra) {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(_mutex);
        ++_idle;
        const auto hasJob = [this] { return !_jobs.empty(); };
        if (extra) {
          if (!_ready.wait_for(lock, extraIdleLife, hasJob)) {
            --_idle;
            --_threads;
            return;
          }
        } else {
          _ready.wait(lock, hasJob);
        }
        --_idle;
        job = std::move(_jobs.front());
        _jobs.pop_front();
      }
      job();
    }
  }

  const unsigned _steady;
  std::mutex _mutex;
  std::condition_variable _ready;
  std::deque<std::function<void()>> _jobs;
  // Guarded by `_mutex`.
  unsigned _threads = 0;
  std::size_t _idle = 0;
};

WorkerPool& pool() {
  // Never destroyed: detached workers may still be waiting on it at exit.
  static WorkerPool* instance = new WorkerPool();
  return *instance;
}

struct MainCall {
  std::function<void()> fn;
  std::weak_ptr<void> alive;
  bool guarded;
};

gboolean runMainCall(gpointer data) {
  auto* call = static_cast<MainCall*>(data);
  if (!call->guarded || !call->alive.expired()) call->fn();
  return G_SOURCE_REMOVE;
}

void freeMainCall(gpointer data) { delete static_cast<MainCall*>(data); }

}  // namespace

namespace detail {
void runOnWorker(std::function<void()> work) { pool().submit(std::move(work)); }
}  // namespace detail

void postToMain(std::function<void()> fn, std::weak_ptr<void> alive) {
  // A default-constructed weak_ptr means "no owner to outlive"; one that
  // was taken from an owner (even an owner already gone) guards the call.
  const std::weak_ptr<void> none;
  const bool guarded = alive.owner_before(none) || none.owner_before(alive);
  auto* call = new MainCall{std::move(fn), std::move(alive), guarded};
  // Always queued, never run inline, even when called on the main thread.
  g_idle_add_full(G_PRIORITY_DEFAULT, runMainCall, call, freeMainCall);
}

void runAsync(std::function<void()> work, std::function<void()> onDone,
              std::function<void(std::exception_ptr)> onError, std::weak_ptr<void> alive) {
  struct Callbacks {
    std::function<void()> onDone;
    std::function<void(std::exception_ptr)> onError;
  };
  auto callbacks = std::make_shared<Callbacks>(Callbacks{std::move(onDone), std::move(onError)});
  detail::runOnWorker([work = std::move(work), callbacks = std::move(callbacks), alive = std::move(alive)]() mutable {
    std::exception_ptr error;
    try {
      work();
    } catch (...) {
      error = std::current_exception();
    }
    // The worker gives up its reference here, so the callbacks die on the main loop.
    postToMain(
        [callbacks = std::move(callbacks), error] {
          if (error) {
            if (callbacks->onError) callbacks->onError(error);
          } else if (callbacks->onDone) {
            callbacks->onDone();
          }
        },
        alive);
  });
}

std::string describeError(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unknown error";
}

}  // namespace nightdial
