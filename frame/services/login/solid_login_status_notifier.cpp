/*
 * Holds the WebID of whoever is logged in and tells listeners only when it changes. A refresh
 * first asks for the remains of an unfinished login to be discarded, then answers none at once if
 * no login may be stored. Otherwise it reads the backend through withLoginBackend, and both
 * callbacks lower the busy flag and store their outcome with setWebId.
 */
#include "frame/services/login/solid_login_status_notifier.h"

#include <utility>

#include "frame/services/login/login_backend_access.h"
#include "frame/services/login/unfinished_login.h"
#include "platform/log.h"

namespace nightdial {
namespace {

}  // namespace

SolidLoginStatusNotifier& SolidLoginStatusNotifier::instance() {
  static auto* notifier = new SolidLoginStatusNotifier();
  return *notifier;
}

void SolidLoginStatusNotifier::setWebId(std::optional<std::string> webId) {
  if (webId && webId->empty()) webId.reset();
  if (webId == _webId) return;
  _webId = std::move(webId);
  notifyListeners();
}

void SolidLoginStatusNotifier::markLoggedOut() {
  if (!_webId) return;
  _webId.reset();
  notifyListeners();
}

void SolidLoginStatusNotifier::refreshStatus(std::function<void(std::optional<std::string>)> done) {
  if (_refreshing) {
    // This caller gets the value held before the running refresh ends, not its result.
    if (done) done(_webId);
    return;
  }
  // A login that did not finish in an earlier run (the keyring or the
  // program died part way) leaves nothing behind.
  unfinishedLogin::discardRemnants();
  if (!mayHoldStoredLogin()) {
    setWebId(std::nullopt);
    if (done) done(_webId);
    return;
  }
  _refreshing = true;
  using Answer = std::optional<std::string>;
  withLoginBackend<Answer>(
      [](LoginBackend& backend) -> Answer {
        auto webId = backend.getWebId();
        if (!webId || webId->empty()) return std::nullopt;
        return backend.isUserLoggedIn() ? webId : std::nullopt;
      },
      [this, done](Answer webId) {
        // Lowered before setWebId notifies, so a listener asking for a refresh then is not turned
        // away as busy.
        _refreshing = false;
        setWebId(std::move(webId));
        if (done) done(_webId);
      },
      [this, done](std::exception_ptr error) {
        _refreshing = false;
        // A failed read also drops a WebID held until now.
        Logger("SolidLoginStatusNotifier").warning("SolidLoginStatusNotifier: refreshStatus failed: " + describeError(error));
        setWebId(std::nullopt);
        if (done) done(std::nullopt);
      },
      _lifetime.token(), keyringReadLimit());
}

}  // namespace nightdial
