/*
 * Makes the login backend on first use and runs calls on it away from the main loop. Each call
 * gets its own thread, which obtains the shared backend, does the work and posts the resulting
 * function or the exception back to the main loop. A loader must be installed beforehand, or the
 * call ends in its error handler.
 */
#include "frame/services/login/login_backend_access.h"

#include <glibmm/main.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/async.h"
#include "platform/log.h"
#include "platform/login_settings.h"
#include "platform/prefs_store.h"
#include "platform/services.h"

namespace nightdial {
namespace {

// The loader and the login side it made. Calls come from their own
// threads, so the slot is guarded.
struct Slot {
  std::mutex mutex;
  LoginBackendLoader loader;
  std::shared_ptr<LoginBackend> backend;
  // Atomic so that loginBackendLoaded need not wait for the mutex, which is held for as long as
  // the loader runs.
  std::atomic<bool> loaded{false};
};

Slot& slot() {
  static Slot* s = new Slot();  // lives to the end: threads may still use it
  return *s;
}

std::shared_ptr<LoginBackend> obtain() {
  auto& s = slot();
  std::lock_guard lock(s.mutex);
  if (s.backend) return s.backend;
  if (!s.loader) throw std::runtime_error("The login is not available in this program.");
  // Loading under the lock makes a second early caller wait and share this backend. After a throw
  // or a null result the slot stays empty, so the next call tries again.
  s.backend = s.loader();
  if (!s.backend) throw std::runtime_error("The login could not be loaded.");
  s.loaded = true;
  return s.backend;
}

}  // namespace

void installLoginBackendLoader(LoginBackendLoader loader) {
  auto& s = slot();
  std::lock_guard lock(s.mutex);
  s.loader = std::move(loader);
  s.backend.reset();
  s.loaded = false;
}

bool loginBackendLoaded() { return slot().loaded.load(); }

bool mayHoldStoredLogin() {
  // With the backend loaded, a login may have been made in this run, so the saved preference is
  // not consulted.
  if (loginBackendLoaded()) return true;
  const auto webId = prefsStore().getString("hearthkit_last_webid");
  return webId && !webId->empty();
}

std::chrono::milliseconds keyringReadLimit() { return settings::keyringTimeout(); }

namespace detail {

void runWithLoginBackend(std::function<std::function<void()>(LoginBackend&)> call,
                         std::function<void(std::exception_ptr)> onError, std::weak_ptr<void> alive,
                         std::optional<std::chrono::milliseconds> timeLimit) {
  // Settled once: by the answer or by the time limit, whichever comes first
  // on the main loop.
  auto settled = std::make_shared<bool>(false);
  auto errorHandler = std::make_shared<std::function<void(std::exception_ptr)>>(std::move(onError));
  if (timeLimit) {
    Glib::signal_timeout().connect_once(
        [settled, errorHandler, alive] {
          // Both places that test and set `settled` run on the main loop, so a plain bool is
          // enough. The time limit does not stop the thread; its late answer is dropped.
          if (*settled || alive.expired()) return;
          *settled = true;
          Logger("LoginBackend").warning("The keyring did not answer within the time limit: counting it as no stored login");
          if (*errorHandler)
            (*errorHandler)(std::make_exception_ptr(LoginBackendTimeout("The keyring did not answer in time.")));
        },
        static_cast<unsigned>(timeLimit->count()));
  }
  std::thread([call = std::move(call), settled, errorHandler, alive]() mutable {
    std::function<void()> deliver;
    std::exception_ptr error;
    try {
      // The shared_ptr returned by obtain lives until the call returns, so the backend survives a
      // loader change made meanwhile.
      deliver = call(*obtain());
    } catch (...) {
      // An exception leaving the thread's function would end the program, so it is carried to the
      // main loop instead.
      error = std::current_exception();
    }
    postToMain(
        [deliver = std::move(deliver), error, settled, errorHandler] {
          if (*settled) return;
          *settled = true;
          if (error) {
            if (*errorHandler) (*errorHandler)(error);
          } else if (deliver) {
            deliver();
          }
        },
        alive);
  }).detach();
}

}  // namespace detail
}  // namespace nightdial
