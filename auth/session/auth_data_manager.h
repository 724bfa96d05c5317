#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "auth/session/auth_state_notifier.h"
#include "auth/solid_auth_data.h"
#include "auth/solid_auth_manager.h"
#include "auth/solid_oidc_manager_factory.h"
#include "platform/keyring/secure_store.h"
#include "pod/http/rest_token_source.h"

namespace nightdial {

/// What the app-side session layer reaches: the Solid login's services
/// (HTTP, secure store, browser, proof clock) and the default server.
struct SessionServices {
  SolidOidcServices oidc;
  std::function<std::string()> defaultServer;
};

/// The one login of the app: the current `SolidAuthManager`, the stored
/// login "_gatekeep_data" (JSON: "web_id", "oidc_client_id",
/// "redirect_uri", in that order) and whether a login is held. Concurrent
/// `loadAuthData` calls share one restore (no manager yet) or one refresh
/// (tokens that expire within 120 seconds). While a login is held, the Pod
/// layer's token source and WebID provider come from it. Thread-safe.
class AuthDataManager : public std::enable_shared_from_this<AuthDataManager> {
 public:
  /// The key of the stored login in the secure store.
  static constexpr const char* kStoreKey = "_gatekeep_data";
  /// Tokens that expire within this time are refreshed before they are
  /// handed out.
  static constexpr std::chrono::seconds kRefreshMargin{120};

  static std::shared_ptr<AuthDataManager> create(SessionServices services);

  /// Makes `manager` current, caches the WebID, stores the login and sets
  /// the login state.
  void saveAuthData(const SolidAuthData& authData, std::shared_ptr<SolidAuthManager> manager,
                    const std::string& clientId, const std::string& redirectUri);
  /// The held login's data (refreshed when it expires within 120 s), or the
  /// stored login restored; nothing when there is none or it fails.
  std::optional<SolidAuthData> loadAuthData();
  /// Forgets the login and removes the stored one; false when the secure
  /// store failed.
  bool removeAuthData();
  /// The cached WebID, else the stored login's; nothing when there is none
  /// or it is unreadable. Throws SecureStoreError when the store fails.
  std::optional<std::string> getWebId();
  std::optional<std::string> getAccessToken();
  /// The current provider's end-session endpoint, or nothing.
  std::optional<std::string> getLogoutUrl();

  /// The access token and a DPoP proof for `method` on `url`. Throws
  /// std::runtime_error without a login.
  RequestTokens getTokensForResource(const std::string& url, const std::string& method);

  std::shared_ptr<SolidAuthManager> currentManager() const;
  /// A manager for a login: the config with `clientId`, `redirectUri`,
  /// the post-logout URI when given, the four scopes, a new session store.
  std::shared_ptr<SolidAuthManager> newManager(const std::string& clientId, const std::string& redirectUri,
                                               const std::optional<std::string>& postLogoutRedirectUri) const;

  /// Marks a login in progress for as long as it lives: taken before the
  /// login writes its first entry, let go once it stored the whole login or
  /// took back what it wrote. While one lives, no remnants are discarded.
  class LoginInProgress {
   public:
    explicit LoginInProgress(std::shared_ptr<AuthDataManager> owner);
    ~LoginInProgress();
    LoginInProgress(const LoginInProgress&) = delete;
    LoginInProgress& operator=(const LoginInProgress&) = delete;

   private:
    std::shared_ptr<AuthDataManager> _owner;
  };
  LoginInProgress beginLogin() { return LoginInProgress(shared_from_this()); }

  /// Removes the client's tokens and DPoP session when no stored login
  /// completes them: what a login left that was cancelled, failed, or lost
  /// its keyring before its last entry was written. Does nothing while a
  /// login is in progress (its entries are not remnants). True when nothing
  /// unfinished is left; false while a login is in progress or when the
  /// store failed (logged).
  bool discardLoginRemnants() noexcept;

  AuthStateNotifier& authStateNotifier() { return _authState; }
  const SessionServices& services() const { return _services; }

 private:
  explicit AuthDataManager(SessionServices services);

  std::optional<SolidAuthData> restore();
  std::optional<SolidAuthData> refresh(const std::shared_ptr<SolidAuthManager>& manager);
  /// Runs `work` as the one pending operation in `slot`, or joins the one
  /// already running.
  std::optional<SolidAuthData> shared(std::shared_future<std::optional<SolidAuthData>>& slot,
                                      const std::function<std::optional<SolidAuthData>()>& work);
  void makeCurrent(std::shared_ptr<SolidAuthManager> manager, const std::string& webId);
  void installPodSources();
  std::chrono::system_clock::time_point now() const;

  SessionServices _services;
  AuthStateNotifier _authState;

  mutable std::mutex _mutex;
  std::shared_ptr<SolidAuthManager> _manager;
  std::optional<std::string> _webId;
  std::shared_future<std::optional<SolidAuthData>> _pendingRestore;
  std::shared_future<std::optional<SolidAuthData>> _pendingRefresh;
  // Held by a discard of remnants from its look at the stored login to its
  // last removal, and taken to count a login in: a login begins either
  // before a discard looks (and is then seen) or after it is done.
  std::mutex _remnantsMutex;
  int _loginsInProgress = 0;
};

}  // namespace nightdial
