/*
 * Takes a login from issuer discovery through client set-up and browser authorisation to a
 * SolidAuthData, and later restores, refreshes or ends it. initForIssuer() installs the client and
 * DPoP key that the other calls fetch through oidcManager() and keyManager(), which throw until
 * then. The session entries are written before the browser opens and removed when the login fails,
 * unless cancelLogin() came first. Slow work runs on a copied shared_ptr, with _mutex held just
 * for reading or swapping fields.
 */
#include "auth/solid_auth_manager.h"

#include "auth/oidc/oidc_exception.h"
#include "auth/solid_auth_exceptions.h"
#include "auth/web_id_utils.h"
#include "platform/log.h"

namespace nightdial {
namespace {

const Logger logger("gatekeep.SolidAuthManager");

// A claim that is absent or not a string, such as a number, reads as "", so callers need to test
// for emptiness alone.
std::string textClaim(const nlohmann::json& claims, const char* name) {
  if (!claims.is_object()) return "";
  const auto it = claims.find(name);
  return it != claims.end() && it->is_string() ? it->get<std::string>() : "";
}

}  // namespace

SolidAuthManager::SolidAuthManager(SolidOidcConfig config, std::shared_ptr<SolidAuthSessionStore> sessionStore,
                                   SolidOidcServices services, std::function<std::string()> defaultServer)
    : _config(std::move(config)),
      _sessionStore(std::move(sessionStore)),
      _services(std::move(services)),
      _defaultServer(std::move(defaultServer)) {
  // The member is tested, not the parameter, which has already been moved from.
  if (!_sessionStore) throw std::invalid_argument("SolidAuthManager needs a session store");
}

std::shared_ptr<OidcClient> SolidAuthManager::oidcManager() const {
  std::lock_guard lock(_mutex);
  if (!_oidcManager)
    throw SolidAuthStateError(
        "SolidAuthManager has not been initialised for an issuer yet. Call loginFromWebId() or initForIssuer() first.");
  // The caller's shared_ptr keeps the client alive even if dropClient() empties the field
  // meanwhile.
  return _oidcManager;
}

std::shared_ptr<const DpopKeyManager> SolidAuthManager::keyManager() const {
  std::lock_guard lock(_mutex);
  if (!_keyManager)
    throw SolidAuthStateError("SolidAuthManager has not been initialised. Call loginFromWebId() or initForIssuer() first.");
  return _keyManager;
}

std::optional<std::string> SolidAuthManager::prewarmedServer() const {
  std::lock_guard lock(_mutex);
  return _prewarmedServer;
}

std::optional<std::string> SolidAuthManager::prewarmedIssuer() const {
  std::lock_guard lock(_mutex);
  return _prewarmedIssuer;
}

void SolidAuthManager::initForIssuer(const std::string& issuer, std::optional<std::vector<std::string>> scopeOverride) {
  // Held through init() as well, so a second caller waits and can then reuse the finished client.
  // It is taken before _mutex; the reverse order elsewhere could deadlock.
  std::lock_guard initialising(_initMutex);
  {
    std::lock_guard lock(_mutex);
    // The client's issuer is the provider's spelling, which may add the
    // trailing "/" that an origin lacks.
    if (_oidcManager && !scopeOverride && _oidcManager->initialised() &&
        (_oidcManager->metadata().issuer == issuer || _oidcManager->metadata().issuer == issuer + "/"))
      return;
  }
  logger.fine("Initialising OIDC client for issuer: " + issuer);
  SolidOidcConfig config = _config;
  // The override goes into the local copy, so _config keeps its own scopes for later logins.
  if (scopeOverride) config.scopes = SolidOidcManagerFactory::withWebIdScope(*scopeOverride, false);
  SolidOidcManager made = SolidOidcManagerFactory::create(config, issuer, _services);
  {
    // Both fields are swapped before init() runs. If init() throws they stay in place, and the
    // reuse test above depends on initialised() to turn such a client down.
    std::lock_guard lock(_mutex);
    _oidcManager = made.client;
    _keyManager = made.keyManager;
  }
  made.client->init();
  logger.fine("OIDC client ready for issuer: " + issuer);
}

void SolidAuthManager::prewarm() {
  const std::string server = _defaultServer ? _defaultServer() : std::string();
  try {
    const std::string issuer = WebIdUtils::getIssuer(server, *_services.http);
    initForIssuer(issuer);
    // Reached only when discovery and set-up both succeeded, so authenticate() never skips
    // discovery for a server that failed here.
    std::lock_guard lock(_mutex);
    _prewarmedServer = server;
    _prewarmedIssuer = issuer;
  } catch (const std::exception& error) {
    logger.fine("prewarm() failed for " + server + " \u2014 authenticate() will retry at login time: " + error.what());
  }
}

SolidAuthData SolidAuthManager::authenticate(const std::string& webIdOrServer) {
  logger.info("Starting Solid-OIDC login for: " + webIdOrServer);
  std::optional<std::string> issuer;
  {
    std::lock_guard lock(_mutex);
    // The match is on exact text: a WebID on the prewarmed server, or the same address with an
    // added "/", goes through discovery again.
    if (_prewarmedServer && *_prewarmedServer == webIdOrServer && _prewarmedIssuer) issuer = _prewarmedIssuer;
  }
  if (!issuer) issuer = WebIdUtils::getIssuer(webIdOrServer, *_services.http);
  SolidAuthData data = login(*issuer);
  // Locked only after the login has returned; a login that throws leaves the earlier
  // _currentAuthData as it was.
  std::lock_guard lock(_mutex);
  _currentAuthData = data;
  return data;
}

SolidAuthData SolidAuthManager::login(const std::string& requestedIssuer) {
  initForIssuer(requestedIssuer);
  // The issuer as the provider spells it (an origin found by the fallback
  // of issuer discovery lacks the provider's trailing "/").
  const std::string issuer = oidcManager()->issuer();
  const auto keys = keyManager();
  // The tokens will be bound to this key pair, so it is stored with the issuer. The scopes come
  // back as the override in tryRestoreSession().
  _sessionStore->saveSession(issuer, std::string(keys->keyPair().privatePem.text()), keys->keyPair().publicPem,
                             _config.scopes);
  logger.fine("Launching Authorization Code + PKCE flow");
  std::optional<OidcUser> user;
  try {
    user = oidcManager()->authorize();
  } catch (const OidcLoginCancelled& cancelled) {
    logger.fine(std::string("No user came back: ") + cancelled.what());
  } catch (...) {
    // The provider or its token endpoint failed (a server gone, a refused
    // code): no tokens came, so the session stored above is half a login.
    discardFailedLoginSession();
    throw;
  }
  if (!user) {
    discardFailedLoginSession();
    throw SolidAuthTokenException("Login cancelled or failed.");
  }
  return toAuthData(*user, issuer);
}

void SolidAuthManager::discardFailedLoginSession() {
  // Stays locked during the removal, so cancelLogin() cannot return, and a newer login cannot be
  // let in by it, while entries are still being cleared.
  std::lock_guard lock(_failedLoginMutex);
  if (_supersededLogin) return;
  try {
    _sessionStore->clearSession();
  } catch (const std::exception& error) {
    // The login's own failure is what the caller must hear.
    logger.warning(std::string("The session of the failed login could not be cleared: ") + error.what());
  }
}

// Picks the WebID in order: a non-empty "webid" claim, then a "sub" that begins with "http", then
// user.subject(). A "sub" of "alice" fails the prefix test, so subject() decides.
SolidAuthData SolidAuthManager::toAuthData(const OidcUser& user, const std::string& issuer) const {
  SolidAuthData data;
  data.accessToken = user.accessToken;
  const std::string webIdClaim = textClaim(user.idTokenClaims, "webid");
  const std::string subClaim = textClaim(user.idTokenClaims, "sub");
  if (!webIdClaim.empty())
    data.webId = webIdClaim;
  else if (subClaim.rfind("http", 0) == 0)
    data.webId = subClaim;
  else
    data.webId = user.subject();
  data.expiresAt = user.expiresAt;
  data.issuer = issuer;
  return data;
}

std::optional<SolidAuthData> SolidAuthManager::currentAuthData() {
  std::shared_ptr<OidcClient> client;
  {
    std::lock_guard lock(_mutex);
    // Only without a client does the remembered result count. With one, its answer is final: no
    // user gives nothing, even if _currentAuthData is set.
    if (!_oidcManager) return _currentAuthData;
    client = _oidcManager;
  }
  const auto user = client->currentUser();
  if (!user) return std::nullopt;
  return toAuthData(*user, client->initialised() ? client->metadata().issuer : std::string());
}

std::optional<SolidAuthData> SolidAuthManager::refreshToken() {
  const auto client = oidcManager();
  const auto user = client->refresh();
  // A refresh without a user leaves _currentAuthData unchanged.
  if (!user) return std::nullopt;
  SolidAuthData data = toAuthData(*user, client->initialised() ? client->metadata().issuer : std::string());
  std::lock_guard lock(_mutex);
  _currentAuthData = data;
  return data;
}

void SolidAuthManager::dropClient() {
  // Callers must not hold _mutex, which is not recursive.
  std::lock_guard lock(_mutex);
  _oidcManager.reset();
  _keyManager.reset();
}

std::optional<SolidAuthData> SolidAuthManager::tryRestoreSession() {
  logger.info("Attempting to restore previous session");
  try {
    const auto session = _sessionStore->loadSession();
    if (!session) {
      logger.fine("No stored session found");
      return std::nullopt;
    }
    // The key pair goes back before the client is made, because the stored tokens are bound to it.
    DpopKeyManager::restoreFromPem(session->rsaPrivatePem, session->rsaPublicPem);
    // Passing scopes, even an empty list, counts as an override, so a new client is built rather
    // than an existing one reused.
    initForIssuer(session->issuerUri, session->scopes);
    const auto data = currentAuthData();
    if (!data) {
      logger.fine("Stored tokens not found or could not be refreshed - clearing session state");
      _sessionStore->clearSession();
      DpopKeyManager::dropInstance();
      dropClient();
      return std::nullopt;
    }
    {
      std::lock_guard lock(_mutex);
      _currentAuthData = data;
    }
    logger.info("Session restored for: " + data->webId);
    return data;
  } catch (const std::exception& error) {
    logger.warning(std::string("Session restore failed \u2014 clearing stored session: ") + error.what());
    // Clearing has its own try, so a failing store neither escapes to the caller nor skips
    // dropping the key and client.
    try {
      _sessionStore->clearSession();
    } catch (const std::exception& clearing) {
      logger.warning(std::string("The stored session could not be cleared: ") + clearing.what());
    }
    DpopKeyManager::dropInstance();
    dropClient();
    return std::nullopt;
  }
}

void SolidAuthManager::logout() {
  logger.info("Logging out");
  // Fetched first, so an uninitialised manager throws before anything is removed. The client
  // itself stays in _oidcManager afterwards.
  const auto client = oidcManager();
  client->logout();
  _sessionStore->clearSession();
  DpopKeyManager::dropInstance();
  std::lock_guard lock(_mutex);
  _keyManager.reset();
  _currentAuthData.reset();
}

// Unlike logout(), this keeps the key manager and the DPoP key instance.
void SolidAuthManager::forgetUser() {
  oidcManager()->forgetUser();
  _sessionStore->clearSession();
  std::lock_guard lock(_mutex);
  _currentAuthData.reset();
}

void SolidAuthManager::cancelLogin() {
  {
    std::lock_guard lock(_failedLoginMutex);
    // Must precede the client's cancelLogin(): that makes authorize() fail, and the failing login
    // then checks this flag before it removes entries.
    _supersededLogin = true;
  }
  std::shared_ptr<OidcClient> client;
  {
    std::lock_guard lock(_mutex);
    client = _oidcManager;
  }
  if (client) client->cancelLogin();
}

}  // namespace nightdial
