#include "frame/services/login/login_backend_access.h"

#include <glibmm/main.h>

#include <atomic>
#include <mutex>
#include <string>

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

CallTimeLimit keyringReadLimit() { return {settings::keyringTimeout(), "The keyring"}; }

namespace detail {

void runWithLoginBackend(std::function<std::function<void()>(LoginBackend&)> call,
                         std::function<void(std::exception_ptr)> onError, std::weak_ptr<void> alive,
                         std::optional<CallTimeLimit> timeLimit) {
  // Settled once: by the answer or by the time limit, whichever comes first
  // on the main loop.
  auto settled = std::make_shared<bool>(false);
  // Whether the login side is made and the call itself under way: what a
  // time-out names.
  auto calling = std::make_shared<std::atomic<bool>>(false);
  auto errorHandler = std::make_shared<std::function<void(std::exception_ptr)>>(std::move(onError));
  if (timeLimit) {
    Glib::signal_timeout().connect_once(
        [settled, calling, errorHandler, alive, waitingFor = timeLimit->waitingFor] {
          if (*settled || alive.expired()) return;
          *settled = true;
          const std::string late = calling->load() ? waitingFor + " did not answer in time."
                                                   : std::string("The login module did not load in time.");
          Logger("LoginBackend").warning(late + " The call's answer is dropped.");
          if (*errorHandler) (*errorHandler)(std::make_exception_ptr(LoginBackendTimeout(late)));
        },
        static_cast<unsigned>(timeLimit->limit.count()));
  }
  detail::runOnWorker([call = std::move(call), settled, calling, errorHandler, alive]() mutable {
    std::function<void()> deliver;
    std::exception_ptr error;
    try {
      auto backend = obtain();
      *calling = true;
      deliver = call(*backend);
    } catch (...) {
      error = std::current_exception();
    }
    // `call` (and what it captured) goes with the answer to the main loop.
    postToMain(
        [deliver = std::move(deliver), call = std::move(call), error, settled, errorHandler] {
          if (*settled) return;
          *settled = true;
          if (error) {
            if (*errorHandler) (*errorHandler)(error);
          } else if (deliver) {
            deliver();
          }
        },
        alive);
  });
}

}  // namespace detail
}  // namespace nightdial
