#include "frame/services/login/solid_login_status_notifier.h"

#include <utility>

#include "frame/services/login/login_backend_access.h"
#include "frame/services/login/secure_store_failure.h"
#include "frame/services/login/solid_login_auth_handler.h"
#include "frame/services/login/unfinished_login.h"
#include "platform/log.h"

namespace nightdial {
namespace {

// The unlock prompt waits for the user; the restore after it for the
// network as well.
constexpr std::chrono::seconds retryLimit{150};

}  // namespace

bool SolidLoginStatusNotifier::isSecureStoreProblem(std::exception_ptr error) {
  return isSecureStoreFailure(error);
}

void SolidLoginStatusNotifier::resetForTests() {
  _webId.reset();
  _refreshing = false;
  _secureStoreUnavailable = false;
  _retrying = false;
  notifyListeners();
}

void SolidLoginStatusNotifier::setSecureStoreUnavailable(bool value) {
  if (_secureStoreUnavailable == value) return;
  _secureStoreUnavailable = value;
  notifyListeners();
}

void SolidLoginStatusNotifier::noteSecureStoreUnavailable() {
  if (_secureStoreUnavailable) return;
  Logger("SolidLoginStatusNotifier").warning("The secure store cannot be read: running without the stored login");
  setSecureStoreUnavailable(true);
}

void SolidLoginStatusNotifier::retrySecureStore(std::function<void(bool)> done) {
  if (_retrying) return;
  _retrying = true;
  notifyListeners();
  using Answer = std::optional<LoginOutcome>;
  withLoginBackend<Answer>(
      [](LoginBackend& backend) -> Answer {
        backend.unlockSecureStore();
        // A keyring still locked fails here rather than look like no login.
        (void)backend.getWebId();
        return backend.tryRestoreSession();
      },
      [this, done](Answer outcome) {
        _retrying = false;
        _secureStoreUnavailable = false;
        std::optional<std::string> webId;
        if (outcome && !outcome->webId.empty()) {
          SolidLoginAuthHandler::setLastWebId(outcome->webId);
          webId = outcome->webId;
        }
        // One change for the listeners: the note went, and maybe the WebID.
        _webId = std::move(webId);
        notifyListeners();
        if (done) done(true);
      },
      [this, done](std::exception_ptr error) {
        _retrying = false;
        Logger("SolidLoginStatusNotifier").warning("The secure store is still unavailable: " + describeError(error));
        _secureStoreUnavailable = true;
        notifyListeners();
        if (done) done(false);
      },
      _lifetime.token(), CallTimeLimit{retryLimit, "The keyring or the login's server"});
}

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
        _refreshing = false;
        // The keyring answered: whatever kept it from it earlier is over.
        const bool wasUnavailable = _secureStoreUnavailable;
        _secureStoreUnavailable = false;
        if (wasUnavailable && webId == _webId) notifyListeners();
        setWebId(std::move(webId));
        if (done) done(_webId);
      },
      [this, done](std::exception_ptr error) {
        _refreshing = false;
        Logger("SolidLoginStatusNotifier").warning("SolidLoginStatusNotifier: refreshStatus failed: " + describeError(error));
        // One change for the listeners, whether the WebID, the note or both.
        const bool noted = isSecureStoreProblem(error) && !_secureStoreUnavailable;
        if (noted) {
          Logger("SolidLoginStatusNotifier").warning("The secure store cannot be read: running without the stored login");
          _secureStoreUnavailable = true;
        }
        if (_webId || noted) {
          _webId.reset();
          notifyListeners();
        }
        if (done) done(std::nullopt);
      },
      _lifetime.token(), keyringReadLimit());
}

}  // namespace nightdial
