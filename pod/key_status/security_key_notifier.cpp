/*
 * Tracks whether a verified security key is available and tells listeners about changes. A refresh
 * chains up to two runs of the installed check through callbacks, and success, absence and failure
 * all end in finish(), which closes the refresh before it answers the caller.
 */
#include "pod/key_status/security_key_notifier.h"

#include <memory>
#include <string>

#include "platform/async.h"
#include "platform/log.h"

namespace nightdial {
namespace {
void report(const std::string& text) { debugPrint("SecurityKeyNotifier: " + text); }
}  // namespace

SecurityKeyNotifier& SecurityKeyNotifier::instance() {
  static SecurityKeyNotifier notifier;
  return notifier;
}

void SecurityKeyNotifier::setKeyCheck(KeyCheck check) { _check = std::move(check); }

void SecurityKeyNotifier::check(std::function<void(bool)> answer, std::function<void(std::exception_ptr)> fail) {
  if (!_check) return answer(false);
  _check(std::move(answer), std::move(fail));
}

void SecurityKeyNotifier::finish(bool value, const std::function<void(bool)>& done) {
  _hasKey = value;
  _isRefreshing = false;
  // The refreshing flag is already cleared here, so a listener or `done` may start a new refresh.
  // `done` gets _hasKey as it stands after the listeners ran.
  notifyListeners();
  if (done) done(_hasKey);
}

void SecurityKeyNotifier::refreshStatus(std::function<void(bool)> done) {
  if (_isRefreshing) {
    if (done) done(_hasKey);
    return;
  }
  _isRefreshing = true;
  notifyListeners();
  auto onError = [this, done](std::exception_ptr error) {
    report("Error refreshing status: " + describeError(error));
    _hasChecked = true;
    // An error says nothing about the key, so the previous answer is kept: a failed request does
    // not turn true into false.
    finish(_hasKey, done);
  };
  check(
      [this, done, onError](bool found) {
        _hasChecked = true;
        if (!found) {
          report("No cached key found in local secure storage");
          return finish(false, done);
        }
        report("Found cached key, verifying against Pod...");
        check(
            [this, done](bool verified) {
              if (verified) {
                report("Cached key verified successfully - Cached Locally");
              } else {
                report("Cached key verification FAILED - local cache has been cleared automatically");
              }
              finish(verified, done);
            },
            onError);
      },
      onError);
}

void SecurityKeyNotifier::updateStatus(bool value) {
  // The first call passes even with false, the initial value, so listeners learn that the status
  // is now determined.
  if (value == _hasKey && _hasChecked) return;
  _hasChecked = true;
  _hasKey = value;
  notifyListeners();
}

void SecurityKeyNotifier::reset() {
  _hasKey = false;
  _isRefreshing = false;
  notifyListeners();
}

}  // namespace nightdial
