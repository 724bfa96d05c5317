#include "frame/services/login/stored_login_restore.h"

#include <optional>

#include "frame/services/login/login_backend_access.h"
#include "frame/services/login/solid_login_auth_handler.h"
#include "frame/services/login/solid_login_status_notifier.h"
#include "platform/async.h"
#include "platform/log.h"

namespace nightdial {
namespace {
bool restorePending = false;
}  // namespace

bool startupRestorePending() { return restorePending; }
void setStartupRestorePending(bool pending) { restorePending = pending; }

void restoreStoredSession(std::weak_ptr<void> alive, std::function<void(bool restored)> then) {
  withLoginBackend<std::optional<LoginOutcome>>(
      [](LoginBackend& backend) { return backend.tryRestoreSession(); },
      [then](std::optional<LoginOutcome> session) {
        if (session) {
          SolidLoginAuthHandler::setLastWebId(session->webId);
          SolidLoginStatusNotifier::instance().setWebId(session->webId);
        }
        if (then) then(session.has_value());
      },
      [then](std::exception_ptr error) {
        debugLog("SolidLogin", "_checkAutoLogin: tryRestoreSession failed: " + describeError(error));
        // A keyring that did not answer in time is not asked again at this
        // start: the clock opens as on a device that never logged in.
        if (SolidLoginStatusNotifier::isSecureStoreProblem(error))
          SolidLoginStatusNotifier::instance().noteSecureStoreUnavailable();
        if (then) then(false);
      },
      std::move(alive), keyringReadLimit());
}

void prewarmLoginSide(const std::string& clientId, const std::vector<std::string>& redirectUris) {
  withLoginBackend<bool>(
      [clientId, redirectUris](LoginBackend& backend) {
        backend.prewarm(clientId, redirectUris);
        return true;
      },
      {}, [](std::exception_ptr error) { debugLog("SolidLogin", "prewarm: " + describeError(error)); }, {});
}

}  // namespace nightdial
