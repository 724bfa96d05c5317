#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "auth/session/login_backend.h"

namespace nightdial {

/// Makes the login side; blocking (it may load a module), run once, off the
/// UI thread. Throws when the login side cannot be had.
using LoginBackendLoader = std::function<std::shared_ptr<LoginBackend>()>;

/// Installs how the login side is made: the program installs the module
/// loader, tests a fake. Replacing it drops a login side already made.
/// UI thread.
void installLoginBackendLoader(LoginBackendLoader loader);

/// Whether the login side has been made in this run.
bool loginBackendLoaded();

/// Whether this device may hold a stored login: the login side is loaded,
/// or a login succeeded here once ("hearthkit_last_webid" is stored). When
/// it may not, the keyring need not be asked at all.
bool mayHoldStoredLogin();

/// Error given when a call with a time limit did not answer in time; its
/// text names what kept it: the login module still loading, or what the
/// call waits for.
class LoginBackendTimeout : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A time limit on a call to the login side, and what the call waits for
/// ("The keyring"), named by the time-out's text.
struct CallTimeLimit {
  CallTimeLimit(std::chrono::milliseconds limit, std::string waitingFor = "The login side")
      : limit(limit), waitingFor(std::move(waitingFor)) {}
  std::chrono::milliseconds limit;
  std::string waitingFor;
};

namespace detail {
/// Runs `call` on the async bridge's workers (which grow when all are busy:
/// a browser login may wait minutes), with the login side made first when
/// needed; the function it answers is then run on the main loop unless
/// `alive` expired. With a time limit, `onError` gets a LoginBackendTimeout
/// once the limit passed without an answer, and the answer that comes later
/// is dropped.
void runWithLoginBackend(std::function<std::function<void()>(LoginBackend&)> call,
                         std::function<void(std::exception_ptr)> onError, std::weak_ptr<void> alive,
                         std::optional<CallTimeLimit> timeLimit);
}  // namespace detail

/// Runs `work` with the login side off the UI thread and hands its result to
/// `onDone` (or its exception to `onError`) on the main loop, while `alive`
/// has not expired. With `timeLimit`, an answer that does not come in time
/// is given to `onError` as LoginBackendTimeout, and the late answer is
/// dropped.
template <class Result>
void withLoginBackend(std::function<Result(LoginBackend&)> work, std::function<void(Result)> onDone,
                      std::function<void(std::exception_ptr)> onError, std::weak_ptr<void> alive,
                      std::optional<CallTimeLimit> timeLimit = std::nullopt) {
  detail::runWithLoginBackend(
      [work = std::move(work), onDone = std::move(onDone)](LoginBackend& backend) -> std::function<void()> {
        auto result = std::make_shared<Result>(work(backend));
        return [onDone, result] {
          if (onDone) onDone(std::move(*result));
        };
      },
      std::move(onError), std::move(alive), timeLimit);
}

/// The time limit of keyring reads at start-up and in status checks.
CallTimeLimit keyringReadLimit();

}  // namespace nightdial
