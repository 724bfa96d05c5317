#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "auth/dpop_key_manager.h"
#include "auth/oidc/oidc_client.h"
#include "auth/solid_auth_data.h"
#include "auth/solid_auth_session_store.h"
#include "auth/solid_oidc_config.h"
#include "auth/solid_oidc_manager_factory.h"

namespace nightdial {

/// Signs one user in to a Solid server with Solid-OIDC and DPoP-bound
/// tokens, remembers the session and restores it, refreshes and logs out.
/// Calls block (network, keyring, the browser); they may come from several
/// threads, and `cancelLogin` ends a login that waits for the browser.
class SolidAuthManager {
 public:
  SolidAuthManager(SolidOidcConfig config, std::shared_ptr<SolidAuthSessionStore> sessionStore,
                   SolidOidcServices services, std::function<std::string()> defaultServer);

  const SolidOidcConfig& config() const { return _config; }

  /// Discovers the default server's issuer and readies its client, so that
  /// the login itself starts at once. Failures are logged, never thrown.
  void prewarm();

  /// Logs in to the issuer of `webIdOrServer` in the browser.
  SolidAuthData authenticate(const std::string& webIdOrServer);
  /// Logs in at `issuer` in the browser; throws SolidAuthTokenException
  /// when no user came back, and the OIDC client's errors.
  SolidAuthData login(const std::string& issuer);
  /// Readies the client of `issuer` (discovery, tokens stored before); with
  /// `scopeOverride`, a client with those scopes (plus "webid").
  void initForIssuer(const std::string& issuer, std::optional<std::vector<std::string>> scopeOverride = std::nullopt);

  /// The stored session with its tokens (refreshed when needed), or nothing;
  /// a session that cannot be used is cleared.
  std::optional<SolidAuthData> tryRestoreSession();
  /// The client's current user (refreshed when about to expire), or the last
  /// result when there is no client.
  std::optional<SolidAuthData> currentAuthData();
  std::optional<SolidAuthData> refreshToken();

  /// Logs out at the provider (revocation; the end-session page when a
  /// post-logout redirect URI is set), clears the session and drops the
  /// DPoP key.
  void logout();
  /// Forgets the user on this device and clears the session.
  void forgetUser();

  /// Ends a login that waits for the browser; it fails as cancelled. The
  /// session entries are then the next login's: the cancelled one leaves
  /// them alone.
  void cancelLogin();

  /// The client; throws SolidAuthStateError before initForIssuer.
  std::shared_ptr<OidcClient> oidcManager() const;
  /// The DPoP key; throws SolidAuthStateError before initForIssuer.
  std::shared_ptr<const DpopKeyManager> keyManager() const;

  std::optional<std::string> prewarmedServer() const;
  std::optional<std::string> prewarmedIssuer() const;

 private:
  SolidAuthData toAuthData(const OidcUser& user, const std::string& issuer) const;
  void dropClient();
  /// Removes the session entries a login stored before it failed, unless a
  /// newer login has taken them over.
  void discardFailedLoginSession();

  SolidOidcConfig _config;
  std::shared_ptr<SolidAuthSessionStore> _sessionStore;
  SolidOidcServices _services;
  std::function<std::string()> _defaultServer;

  mutable std::mutex _mutex;  // guards the fields below; never held across a network call
  std::optional<SolidAuthData> _currentAuthData;
  std::shared_ptr<OidcClient> _oidcManager;
  std::shared_ptr<const DpopKeyManager> _keyManager;
  std::optional<std::string> _prewarmedServer;
  std::optional<std::string> _prewarmedIssuer;
  std::mutex _initMutex;  // one client set-up at a time
  // Held while a failed login removes its session entries and while a
  // newer login takes them over, so that the removal never meets the newer
  // login's entries.
  std::mutex _failedLoginMutex;
  bool _supersededLogin = false;
};

}  // namespace nightdial
