#include "auth/session/auth_data_manager.h"

#include <nlohmann/json.hpp>

#include "auth/dpop_token_generator.h"
#include "auth/oidc/login_document_limits.h"
#include "auth/solid_auth_session_store.h"
#include "platform/log.h"
#include "platform/outside_json.h"
#include "pod/base/web_id_source.h"

namespace nightdial {
namespace {

constexpr const char* kOwner = "AuthDataManager";

// A missing member, or one that is not a string, reads as empty, which restore takes as a login it
// cannot use.
std::string textMember(const nlohmann::json& object, const char* name) {
  const auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

/// The Pod layer's tokens, from the login held by the manager (as long as
/// it lives).
class SessionPodTokenSource final : public PodTokenSource {
 public:
  // Weak, because the source is handed to the Pod layer and must not keep the manager alive from
  // there.
  explicit SessionPodTokenSource(std::weak_ptr<AuthDataManager> manager) : _manager(std::move(manager)) {}
  RequestTokens tokensFor(const std::string& url, const std::string& method) override {
    const auto manager = _manager.lock();
    if (!manager) throw std::runtime_error("Authentication data not available. Please login first.");
    return manager->getTokensForResource(url, method);
  }

 private:
  std::weak_ptr<AuthDataManager> _manager;
};

}  // namespace

// The object has to be owned by a shared_ptr from the start: installPodSources calls
// weak_from_this, which gives an empty pointer otherwise, and the Pod layer would then find no
// login.
std::shared_ptr<AuthDataManager> AuthDataManager::create(SessionServices services) {
  return std::shared_ptr<AuthDataManager>(new AuthDataManager(std::move(services)));
}

AuthDataManager::AuthDataManager(SessionServices services) : _services(std::move(services)) {
  if (!_services.oidc.secureStore || !_services.oidc.http || !_services.oidc.openUrl)
    throw std::invalid_argument("AuthDataManager needs a secure store, an HTTP client and a browser");
}

std::chrono::system_clock::time_point AuthDataManager::now() const {
  return _services.oidc.now ? _services.oidc.now() : std::chrono::system_clock::now();
}

// The returned copy keeps the manager alive for the caller, even if removeAuthData drops it
// meanwhile.
std::shared_ptr<SolidAuthManager> AuthDataManager::currentManager() const {
  std::lock_guard lock(_mutex);
  return _manager;
}

// Only builds the manager; it does not become the current one until makeCurrent, so a failed
// attempt leaves the held login alone.
std::shared_ptr<SolidAuthManager> AuthDataManager::newManager(
    const std::string& clientId, const std::string& redirectUri,
    const std::optional<std::string>& postLogoutRedirectUri) const {
  SolidOidcConfig config;
  config.clientId = clientId;
  config.redirectUri = redirectUri;
  config.postLogoutRedirectUri = postLogoutRedirectUri;
  config.scopes = solidScopes();
  auto sessionStore = std::make_shared<SolidAuthSessionStore>(createSolidTokenStore(_services.oidc.secureStore));
  return std::make_shared<SolidAuthManager>(std::move(config), std::move(sessionStore), _services.oidc,
                                            _services.defaultServer);
}

void AuthDataManager::installPodSources() {
  std::weak_ptr<AuthDataManager> weak = weak_from_this();
  setPodTokenSource(std::make_shared<SessionPodTokenSource>(weak));
  // Without a current manager the answer is nothing, even if the store still names a WebID.
  setWebIdProvider([weak]() -> std::optional<std::string> {
    const auto self = weak.lock();
    if (!self || !self->currentManager()) return std::nullopt;
    return self->getWebId();
  });
}

void AuthDataManager::makeCurrent(std::shared_ptr<SolidAuthManager> manager, const std::string& webId) {
  {
    std::lock_guard lock(_mutex);
    _manager = std::move(manager);
    _webId = webId;
  }
  installPodSources();
}

void AuthDataManager::saveAuthData(const SolidAuthData& authData, std::shared_ptr<SolidAuthManager> manager,
                                   const std::string& clientId, const std::string& redirectUri) {
  nlohmann::ordered_json stored;
  stored["web_id"] = authData.webId;
  stored["oidc_client_id"] = clientId;
  stored["redirect_uri"] = redirectUri;
  // The stored login is written last and completes the login's entries; a
  // login it could not be written for is not held either.
  _services.oidc.secureStore->write(kStoreKey, stored.dump());
  makeCurrent(std::move(manager), authData.webId);
  // Raised after makeCurrent, so the manager and the WebID are in place by the time the state
  // turns true.
  _authState.set(true);
}

// Lets the first caller do the work while later ones wait for its result: five simultaneous
// requests with an expiring token cause one refresh, not five. A std::exception from `work` is
// logged and reaches all of them as nothing. `work` must not come back here with the same slot,
// since it would wait for itself.
std::optional<SolidAuthData> AuthDataManager::shared(std::shared_future<std::optional<SolidAuthData>>& slot,
                                                     const std::function<std::optional<SolidAuthData>()>& work) {
  std::promise<std::optional<SolidAuthData>> promise;
  std::shared_future<std::optional<SolidAuthData>> pending;
  bool mine = false;
  {
    std::lock_guard lock(_mutex);
    if (slot.valid()) {
      pending = slot;
    } else {
      slot = promise.get_future().share();
      mine = true;
    }
  }
  // Waits without the lock, because the thread doing the work needs _mutex to finish.
  if (!mine) return pending.get();
  std::optional<SolidAuthData> result;
  try {
    result = work();
  } catch (const std::exception& error) {
    debugLog(kOwner, std::string("loadAuthData: ") + error.what());
  }
  {
    std::lock_guard lock(_mutex);
    // Emptied before the promise is fulfilled, so a caller arriving from here on starts a new run.
    // Those already waiting hold their own copy of the future.
    slot = {};
  }
  promise.set_value(result);
  return result;
}

// Restore and refresh have separate slots, as they start from different states: no manager yet, or
// the one captured here.
std::optional<SolidAuthData> AuthDataManager::loadAuthData() {
  const auto manager = currentManager();
  if (!manager) return shared(_pendingRestore, [this] { return restore(); });
  return shared(_pendingRefresh, [this, manager] { return refresh(manager); });
}

std::optional<SolidAuthData> AuthDataManager::restore() {
  try {
    const auto text = _services.oidc.secureStore->read(kStoreKey);
    if (!text) {
      discardLoginRemnants();
      return std::nullopt;
    }
    const nlohmann::json stored = parseOutsideJson(*text, kTokenResponseMaxBytes);
    if (!stored.is_object()) return std::nullopt;
    const std::string webId = textMember(stored, "web_id");
    {
      std::lock_guard lock(_mutex);
      _webId = webId;
    }
    const std::string clientId = textMember(stored, "oidc_client_id");
    const std::string redirectUri = textMember(stored, "redirect_uri");
    if (clientId.empty() || redirectUri.empty()) return std::nullopt;
    auto manager = newManager(clientId, redirectUri, std::nullopt);
    const auto data = manager->tryRestoreSession();
    if (!data) return std::nullopt;
    makeCurrent(std::move(manager), data->webId);
    _authState.set(true);
    return data;
  } catch (const std::exception& error) {
    debugLog(kOwner, std::string("restore failed: ") + error.what());
    return std::nullopt;
  }
}

std::optional<SolidAuthData> AuthDataManager::refresh(const std::shared_ptr<SolidAuthManager>& manager) {
  try {
    const auto data = manager->currentAuthData();
    // A token that expires one second beyond the margin is returned as it is; one second inside
    // the margin, a refresh is tried first.
    if (data && data->expiresAt > now() + kRefreshMargin) return data;
    if (auto refreshed = manager->refreshToken()) return refreshed;
    return data;
  } catch (const std::exception& error) {
    debugLog(kOwner, std::string("refresh failed: ") + error.what());
    return std::nullopt;
  }
}

// Marks a login as running for the lifetime of this object. It is a count and not a flag, so that
// when two logins overlap, the end of one does not expose the other's entries. The shared owner
// stays alive until the destructor has counted down.
AuthDataManager::LoginInProgress::LoginInProgress(std::shared_ptr<AuthDataManager> owner)
    : _owner(std::move(owner)) {
  std::lock_guard lock(_owner->_remnantsMutex);
  ++_owner->_loginsInProgress;
}

AuthDataManager::LoginInProgress::~LoginInProgress() {
  std::lock_guard lock(_owner->_remnantsMutex);
  --_owner->_loginsInProgress;
}

// True means no leftovers remain or a completed login is stored; false means entries were kept for
// a running login or the store failed.
bool AuthDataManager::discardLoginRemnants() noexcept {
  try {
    // Held through the look and the removal, so a new LoginInProgress waits here and cannot have
    // its first entries deleted.
    std::lock_guard lock(_remnantsMutex);
    if (_loginsInProgress > 0) {
      debugLog(kOwner, "a login is in progress: its entries are kept");
      return false;
    }
    // Looked at under the lock: a login that completed since the caller's
    // own look has stored its login by now.
    if (_services.oidc.secureStore->containsKey(kStoreKey)) return true;
    auto tokenStore = createSolidTokenStore(_services.oidc.secureStore);
    bool left = false;
    // Any one of these entries is enough; once `left` is true the remaining keys are not read.
    for (const char* key : {"gatekeep_issuer_uri", "gatekeep_scopes", "gatekeep_rsa_private", "gatekeep_rsa_public"})
      left = left || tokenStore->read(key).has_value();
    if (left || tokenStore->loadTokens()) {
      debugLog(kOwner, "removing the entries of a login that was never completed");
      tokenStore->clearTokens();
      SolidAuthSessionStore(tokenStore).clearSession();
    }
    return true;
  } catch (const std::exception& error) {
    debugLog(kOwner, std::string("the entries of an unfinished login could not be removed: ") + error.what());
    return false;
  }
}

// Memory is cleared first and the stored entry last, so the app is logged out even when the store
// fails. False then warns that the entry may still be there for a later restore. Token entries are
// not touched here; without the stored login, restore treats them as leftovers.
bool AuthDataManager::removeAuthData() {
  {
    std::lock_guard lock(_mutex);
    _manager.reset();
    _webId.reset();
  }
  setPodTokenSource(nullptr);
  setWebIdProvider({});
  bool removed = true;
  try {
    if (_services.oidc.secureStore->containsKey(kStoreKey)) _services.oidc.secureStore->remove(kStoreKey);
  } catch (const std::exception& error) {
    debugLog(kOwner, std::string("removeAuthData: ") + error.what());
    removed = false;
  }
  _authState.set(false);
  return removed;
}

std::optional<std::string> AuthDataManager::getWebId() {
  {
    std::lock_guard lock(_mutex);
    if (_webId) return _webId;
  }
  // A store that cannot be read (a locked keyring) fails the call, so that
  // the login flow can tell the user; an unreadable entry is no WebID.
  const auto text = _services.oidc.secureStore->read(kStoreKey);
  if (!text) return std::nullopt;
  const nlohmann::json stored = parseOutsideJsonOrDiscarded(*text, kTokenResponseMaxBytes);
  if (!stored.is_object() || !stored.contains("web_id") || !stored["web_id"].is_string()) {
    debugLog(kOwner, "getWebId: the stored login is not readable");
    return std::nullopt;
  }
  const std::string webId = stored["web_id"].get<std::string>();
  std::lock_guard lock(_mutex);
  _webId = webId;
  return webId;
}

// May restore or refresh the login first, so the call can take as long as a network request.
std::optional<std::string> AuthDataManager::getAccessToken() {
  const auto data = loadAuthData();
  if (!data) return std::nullopt;
  return data->accessToken;
}

std::optional<std::string> AuthDataManager::getLogoutUrl() {
  try {
    const auto manager = currentManager();
    if (!manager) return std::nullopt;
    return manager->oidcManager()->metadata().endSessionEndpoint;
  } catch (const std::exception& error) {
    debugLog(kOwner, std::string("getLogoutUrl: ") + error.what());
    return std::nullopt;
  }
}

RequestTokens AuthDataManager::getTokensForResource(const std::string& url, const std::string& method) {
  // Must come before currentManager, because a restore is what puts the manager in place after a
  // start.
  const auto data = loadAuthData();
  if (!data) throw std::runtime_error("Authentication data not available. Please login first.");
  const auto manager = currentManager();
  // Checked again, as removeAuthData on another thread may have run since the load.
  if (!manager) throw std::runtime_error("Auth manager not available. Please login first.");
  const auto keys = manager->keyManager();
  // The proof is made for this URL, method and access token, so send the pair together and ask
  // again for another request.
  return {data->accessToken,
          DpopTokenGenerator::generateForRequest(data->accessToken, url, method, *keys, *_services.oidc.clock)};
}

}  // namespace nightdial
