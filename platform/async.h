#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace nightdial {

/// Held by a screen (or any owner of a callback). Results delivered through
/// the async bridge after the owner is gone are dropped.
class Lifetime {
 public:
  Lifetime() : _alive(std::make_shared<char>(0)) {}
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  std::weak_ptr<void> token() const { return _alive; }
  /// Ends the lifetime early: pending results are dropped from now on.
  void end() { _alive.reset(); }

 private:
  std::shared_ptr<void> _alive;
};

/// The text of an error delivered as an exception: its what(), or "unknown
/// error" for anything else (and for none).
std::string describeError(std::exception_ptr error);

namespace detail {
/// Runs `work` on the worker pool.
void runOnWorker(std::function<void()> work);
}  // namespace detail

/// Runs `fn` on the main loop (the default GLib main context) soon, from any
/// thread, unless `alive` has expired by then.
void postToMain(std::function<void()> fn, std::weak_ptr<void> alive = {});

/// Runs `work` off the UI thread and delivers its result (or its exception)
/// back on the main loop, but only while `alive` has not expired. The
/// callbacks (and whatever they capture) are called and destroyed on the main
/// loop only, even the one that is not needed.
template <class Result>
void runAsync(std::function<Result()> work, std::function<void(Result)> onDone,
              std::function<void(std::exception_ptr)> onError, std::weak_ptr<void> alive) {
  struct Callbacks {
    std::function<void(Result)> onDone;
    std::function<void(std::exception_ptr)> onError;
  };
  auto callbacks = std::make_shared<Callbacks>(Callbacks{std::move(onDone), std::move(onError)});
  detail::runOnWorker([work = std::move(work), callbacks = std::move(callbacks), alive = std::move(alive)]() mutable {
    std::shared_ptr<Result> result;
    std::exception_ptr error;
    try {
      result = std::make_shared<Result>(work());
    } catch (...) {
      error = std::current_exception();
    }
    // The worker gives up its reference here, so the callbacks die on the main loop.
    postToMain(
        [callbacks = std::move(callbacks), result = std::move(result), error] {
          if (error) {
            if (callbacks->onError) callbacks->onError(error);
          } else if (callbacks->onDone) {
            callbacks->onDone(std::move(*result));
          }
        },
        alive);
  });
}

/// The same for work that produces nothing.
void runAsync(std::function<void()> work, std::function<void()> onDone,
              std::function<void(std::exception_ptr)> onError, std::weak_ptr<void> alive);

}  // namespace nightdial
