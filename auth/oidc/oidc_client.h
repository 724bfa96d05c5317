#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "auth/oidc/id_token_validator.h"
#include "auth/oidc/oidc_token_store.h"
#include "auth/oidc/provider_metadata.h"
#include "auth/oidc/redirect_listener.h"
#include "auth/oidc/token_endpoint.h"
#include "platform/net/http_client.h"

namespace nightdial {

/// How long a login waits for the browser's redirect: NIGHTDIAL_LOGIN_TIMEOUT
/// in seconds, else 300.
std::chrono::seconds loginTimeoutSetting();

/// How the client is set up for one app.
struct OidcClientConfig {
  /// The client_id: the URL of the app's Client ID document. There is no
  /// client secret.
  std::string clientId;
  /// Where the provider sends the browser back: an http URL on a loopback
  /// host, whose port and path the client listens on.
  std::string redirectUri;
  /// Where the provider's end-session page sends the browser after logout;
  /// none: logout ends on the device.
  std::optional<std::string> postLogoutRedirectUri;
  std::vector<std::string> scopes{"openid", "profile", "offline_access", "webid"};
  /// The prompt values; none: "consent" when "offline_access" is asked for
  /// (a provider grants refresh tokens only with consent), else none.
  std::optional<std::vector<std::string>> prompts;
  /// Allowed skew for the ID token's time claims.
  std::chrono::seconds clockTolerance{60};
  /// Tokens are refreshed this long before they expire.
  std::chrono::seconds refreshBeforeExpiry{60};
  std::chrono::seconds loginTimeout = loginTimeoutSetting();
  /// How long the end-session redirect is waited for after a logout; its
  /// listener lets go of the port then, or as soon as the redirect came.
  std::chrono::seconds logoutTimeout{120};
};

/// What the client is given: the HTTP client, the secure store for its
/// token store, how to open a URL in the browser, the token-endpoint hook
/// (may be null) and the clock (the device's by default).
struct OidcClientServices {
  std::shared_ptr<HttpClient> http;
  std::shared_ptr<OidcTokenStore> tokenStore;
  /// Opens the URL in the user's browser; answers whether a browser started.
  std::function<bool(const std::string& url)> openUrl;
  std::shared_ptr<TokenRequestHook> tokenHook;
  std::function<std::chrono::system_clock::time_point()> now;
};

/// A signed-in user: the tokens and the validated ID token's claims.
struct OidcUser {
  std::string issuer;
  std::string accessToken;
  std::string tokenType;
  std::optional<std::string> refreshToken;
  std::string idToken;
  std::chrono::system_clock::time_point expiresAt;
  nlohmann::json idTokenClaims;

  /// The ID token's "sub".
  std::string subject() const;
};

/// The parts of one authorization request, kept until its redirect.
struct AuthorizationRequest {
  /// The authorization URL with every parameter; a provider that requires
  /// pushed authorization requests is sent `parameters` first instead.
  std::string url;
  FormFields parameters;
  std::string state;
  std::string nonce;
  std::string codeVerifier;
};

/// An OpenID Connect client for one issuer, for a native app without a
/// client secret: discovery, the authorization code flow with PKCE (S256)
/// in the system browser and a loopback redirect listener, ID token
/// validation, refresh before expiry, revocation and end-session, and its
/// own token storage in the secure store. Calls block (network, keyring,
/// the browser): run them off the UI thread. One login at a time.
class OidcClient {
 public:
  OidcClient(OidcClientConfig config, std::string issuer, OidcClientServices services);
  ~OidcClient();
  OidcClient(const OidcClient&) = delete;
  OidcClient& operator=(const OidcClient&) = delete;

  /// Fetches and checks the discovery document, and loads the tokens stored
  /// for this issuer (tokens of another issuer are ignored). Throws
  /// OidcException; a keyring failure passes through as SecureStoreError.
  void init();
  bool initialised() const;
  /// The discovered metadata; throws OidcException (usage) before init.
  const ProviderMetadata& metadata() const;
  const OidcClientConfig& config() const { return _config; }
  const std::string& issuer() const { return _issuer; }

  /// A new authorization request with fresh state, nonce and PKCE pair.
  AuthorizationRequest newAuthorizationRequest() const;

  /// The authorization code flow: listens on the redirect URI, opens the
  /// authorization URL in the browser, waits for the redirect (at most the
  /// login timeout), exchanges the code through the token hook, validates
  /// the ID token, stores the tokens. Throws OidcLoginCancelled when the
  /// user or the app cancelled or the time ran out, OidcException for a
  /// refused redirect, token response or ID token, SecureStoreError when
  /// the tokens cannot be stored.
  OidcUser authorize();

  /// Ends a running `authorize` (from any thread) as cancelled.
  void cancelLogin();

  /// The stored user, refreshed first when the access token expires within
  /// the refresh margin. Nothing when no tokens are stored or they could not
  /// be refreshed (logged).
  std::optional<OidcUser> currentUser();

  /// Refreshes the tokens with the stored refresh token through the token
  /// hook. Nothing when there is no user or no refresh token; throws
  /// OidcException when the provider refuses.
  std::optional<OidcUser> refresh();

  /// Revokes the refresh token (and the access token) where the provider
  /// can, ignoring failures, forgets the tokens, and, when a post-logout
  /// redirect URI is set and the provider has an end-session endpoint,
  /// opens that page in the browser and answers its redirect back (its
  /// listener is released once the redirect came, or after the logout
  /// time limit).
  void logout();

  /// Forgets the tokens on this device only.
  void forgetUser();

  /// The end-session URL with id_token_hint, post_logout_redirect_uri (when
  /// set), state and client_id; nothing when the provider has no
  /// end-session endpoint.
  std::optional<std::string> endSessionUrl(const std::string& idToken, const std::string& state) const;

 private:
  std::chrono::system_clock::time_point now() const;
  OidcUser userFrom(const StoredTokens& tokens, nlohmann::json claims) const;
  StoredTokens store(const TokenResponse& response, const std::string& nonce, const StoredTokens* previous);
  std::optional<OidcUser> refreshLocked();
  void stopLogoutListener();

  OidcClientConfig _config;
  std::string _issuer;
  OidcClientServices _services;
  std::optional<ProviderMetadata> _metadata;
  std::unique_ptr<JwksCache> _jwks;

  mutable std::mutex _mutex;  // guards the stored tokens and the claims
  std::optional<StoredTokens> _tokens;
  nlohmann::json _claims;
  std::mutex _refreshMutex;  // one refresh at a time

  std::mutex _loginMutex;  // one login at a time
  std::mutex _listenerMutex;
  RedirectListener* _activeListener = nullptr;

  // The end-session redirect's listener, held by its waiter until the
  // redirect came or the time ran out.
  std::mutex _logoutMutex;
  std::shared_ptr<RedirectListener> _logoutListener;
  std::thread _logoutWaiter;
};

}  // namespace nightdial
