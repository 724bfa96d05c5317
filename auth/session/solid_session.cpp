#include "auth/session/solid_session.h"

#include "auth/session/jwt_expiry.h"
#include "auth/session/redirect_uri.h"
#include "auth/session/security_key_hook.h"
#include "auth/solid_auth_exceptions.h"
#include "platform/keyring/secure_store.h"
#include "platform/log.h"
#include "pod/http/pod_http_client.h"
#include "pod/http/rest_client.h"

namespace nightdial {
namespace {

constexpr const char* kOwner = "SolidSession";

/// The profile document of a WebID: the WebID without its "#me".
std::string profileUrl(const std::string& webId) {
  // Only a closing "#me" is cut: "card#me" gives "card", but in "card#menu" the match at 4 ends at
  // 7, not at 9, so the whole text is kept.
  const auto hash = webId.rfind("#me");
  return hash != std::string::npos && hash + 3 == webId.size() ? webId.substr(0, hash) : webId;
}

}  // namespace

SolidSession::SolidSession(SessionServices services)
    : _services(std::move(services)), _authData(AuthDataManager::create(_services)) {}

SolidLoginResult SolidSession::withProfile(const SolidAuthData& data) {
  // The request takes its tokens from the session, so solidAuthenticate calls this only after
  // saveAuthData.
  PodRestClient pod(podTokenSource(), _services.oidc.http);
  const HttpBody body = pod.getResource(profileUrl(data.webId));
  return {data, data.webId, std::string(body.begin(), body.end())};
}

bool SolidSession::isUserLoggedIn() {
  const auto webId = _authData->getWebId();
  if (!webId || webId->empty()) return false;
  const auto data = _authData->loadAuthData();
  if (!data || data->accessToken.empty()) return false;
  // An injected clock wins; without one the system clock decides the expiry.
  const auto now = _services.oidc.now ? _services.oidc.now() : std::chrono::system_clock::now();
  return !isJwtExpired(data->accessToken, now);
}

void SolidSession::prewarmSolidAuthenticate(const std::string& oidcClientId,
                                            const std::vector<std::string>& redirectUris) {
  // Prewarming is optional: whatever stops it, solidAuthenticate makes a manager of its own.
  if (oidcClientId.empty() || redirectUris.empty()) return;
  try {
    if (isUserLoggedIn()) return;
    const std::string redirectUri = pickRedirectUri(redirectUris);
    auto manager = _authData->newManager(oidcClientId, redirectUri, redirectUri);
    manager->prewarm();
    const std::string server = _services.defaultServer ? _services.defaultServer() : std::string();
    // Locked only now, so that the preparation above holds up neither a login nor a cancel. A
    // later prewarm replaces this entry.
    std::lock_guard lock(_mutex);
    _prewarmed = Prewarmed{std::move(manager), server, oidcClientId, redirectUri};
  } catch (const std::exception& error) {
    debugLog(kOwner, std::string("prewarmSolidAuthenticate() failed: ") + error.what());
  }
}

std::optional<SolidLoginResult> SolidSession::solidAuthenticate(const std::string& serverUrl,
                                                                const std::string& oidcClientId,
                                                                const std::vector<std::string>& redirectUris) {
  // Once active, clears _loggingIn on every way out, return or throw, and wakes
  // cancelPendingLogin, which would otherwise wait its full time. While inactive it does nothing,
  // so a call that ends early cannot clear another login's entry.
  struct EndLogin {
    SolidSession* self;
    bool active = false;
    ~EndLogin() {
      if (!active) return;
      {
        std::lock_guard lock(self->_mutex);
        self->_loggingIn.reset();
      }
      self->_loginEnded.notify_all();
    }
  } endLogin{this};
  try {
    // A login that still holds is returned with a freshly read profile and no browser; serverUrl
    // is not compared.
    if (isUserLoggedIn()) {
      if (const auto data = _authData->loadAuthData()) return withProfile(*data);
    }
    if (oidcClientId.empty())
      throw SolidAuthException(
          "oidcClientId is required for Solid-OIDC authentication. Provide the URL of your app's client profile "
          "JSON-LD document.");
    const std::string redirectUri = redirectUris.empty() ? std::string() : pickRedirectUri(redirectUris);
    if (redirectUri.empty())
      throw std::invalid_argument("A redirect URI is required. Provide at least one URI via redirectUris.");

    std::shared_ptr<SolidAuthManager> manager;
    std::shared_ptr<SolidAuthManager> loggedOut;
    {
      std::lock_guard lock(_mutex);
      // The last logout's redirect listener would hold the port this login
      // listens on.
      loggedOut.swap(_loggedOut);
      if (_prewarmed && _prewarmed->server == serverUrl && _prewarmed->clientId == oidcClientId &&
          _prewarmed->redirectUri == redirectUri)
        manager = _prewarmed->manager;
      // Dropped even when it did not match, so a prewarmed manager serves one login at most.
      _prewarmed.reset();
      if (!manager) manager = _authData->newManager(oidcClientId, redirectUri, redirectUri);
      // Set under the same lock as `active`, so a cancel never sees a running login that nobody
      // will clear.
      _loggingIn = manager;
      endLogin.active = true;
    }
    // Released outside the lock but before authenticate, which needs the port.
    loggedOut.reset();
    std::optional<SolidAuthData> data;
    {
      // From the login's first entry to its last, or to the removal of what
      // it wrote: no discard of remnants may take its entries.
      const auto inProgress = _authData->beginLogin();
      try {
        data = manager->authenticate(serverUrl);
        _authData->saveAuthData(*data, manager, oidcClientId, redirectUri);
      } catch (const SecureStoreError& error) {
        // The keyring failed part way through storing the login: take back
        // what it kept, so that no half of a login is left behind, and let
        // the caller say that the secure store is the cause.
        debugLog(kOwner, std::string("Solid Authenticate Failed: ") + error.what());
        // A failed removal is only logged here, so that the bare throw below still passes on the
        // keyring's error.
        try {
          manager->forgetUser();
        } catch (const std::exception& clearing) {
          debugLog(kOwner, std::string("the unfinished login could not be removed: ") + clearing.what());
        }
        throw;
      }
    }
    return withProfile(*data);
  } catch (const SecureStoreError&) {
    // Must precede the general handler, which would turn it into an empty result.
    throw;
  } catch (const std::exception& error) {
    debugLog(kOwner, std::string("Solid Authenticate Failed: ") + error.what());
    return std::nullopt;
  }
}

void SolidSession::cancelPendingLogin(std::chrono::milliseconds wait) {
  std::unique_lock lock(_mutex);
  if (!_loggingIn) return;
  debugLog(kOwner, "cancelling the login that waits for the browser");
  _loggingIn->cancelLogin();
  // Waiting releases the mutex, which EndLogin needs to clear _loggingIn. After `wait` the call
  // returns even if the login still runs.
  _loginEnded.wait_for(lock, wait, [this] { return !_loggingIn; });
}

std::optional<SolidLoginResult> SolidSession::tryRestoreSession() {
  try {
    const auto data = _authData->loadAuthData();
    // No stored login and a failed restore look the same to the caller; only the failure is
    // logged.
    if (!data) return std::nullopt;
    return withProfile(*data);
  } catch (const std::exception& error) {
    debugLog(kOwner, std::string("tryRestoreSession failed: ") + error.what());
    return std::nullopt;
  }
}

std::optional<std::string> SolidSession::getWebId() { return _authData->getWebId(); }

bool SolidSession::deleteLogIn() { return _authData->removeAuthData(); }

bool SolidSession::logoutPod() {
  try {
    clearSecurityKey(false);
    if (const auto manager = _authData->currentManager()) {
      try {
        // A server that refuses or cannot be reached must not stop the local removal below.
        manager->logout();
      } catch (const std::exception& error) {
        debugLog(kOwner, std::string("logoutPod() OAuth2 logout warning (non-critical): ") + error.what());
      }
      std::lock_guard lock(_mutex);
      // Keeps the manager alive past the removal of the login; the next solidAuthenticate lets it
      // go.
      _loggedOut = manager;
    }
    const bool removed = _authData->removeAuthData();
    closePodHttpClient();
    return removed;
  } catch (const std::exception& error) {
    debugLog(kOwner, std::string("logoutPod() CRITICAL ERROR: ") + error.what());
    // Second try in reverse order, so the login data is removed even if clearing the key was what
    // failed. The result stays false.
    try {
      _authData->removeAuthData();
      clearSecurityKey(false);
    } catch (const std::exception& again) {
      debugLog(kOwner, std::string("logoutPod() cleanup failed: ") + again.what());
    }
    return false;
  }
}

bool SolidSession::silentLogout(bool keepSecurityKey) {
  try {
    clearSecurityKey(keepSecurityKey);
    // Fetched before the login data goes. The request follows the local removal, so a dead server
    // cannot keep the login on the device.
    const auto logoutUrl = _authData->getLogoutUrl();
    if (const auto manager = _authData->currentManager()) manager->forgetUser();
    const bool removed = _authData->removeAuthData();
    if (logoutUrl && !logoutUrl->empty()) {
      try {
        HttpRequest request;
        request.url = *logoutUrl;
        request.persistentConnection = false;
        // Bounds how long an unresponsive server can delay the logout.
        request.timeout = std::chrono::seconds(10);
        _services.oidc.http->send(request);
      } catch (const std::exception& error) {
        debugLog(kOwner, std::string("silentLogout() headless logout failed (non-critical): ") + error.what());
      }
    }
    closePodHttpClient();
    return removed;
  } catch (const std::exception& error) {
    debugLog(kOwner, std::string("silentLogout() CRITICAL: ") + error.what());
    try {
      _authData->removeAuthData();
      clearSecurityKey(keepSecurityKey);
    } catch (const std::exception& again) {
      debugLog(kOwner, std::string("silentLogout() cleanup failed: ") + again.what());
    }
    return false;
  }
}

RequestTokens SolidSession::getTokensForResource(const std::string& resourceUrl, const std::string& httpMethod) {
  return _authData->getTokensForResource(resourceUrl, httpMethod);
}

}  // namespace nightdial
