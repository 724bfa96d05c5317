#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "auth/dpop_key_manager.h"
#include "auth/oidc/oidc_client.h"
#include "auth/server_clock.h"
#include "auth/solid_oidc_config.h"
#include "platform/keyring/secure_store.h"
#include "platform/net/http_client.h"

namespace nightdial {

/// What a Solid login reaches outside itself: the HTTP client, the secure
/// store its tokens and session live in, the browser, and the clock of DPoP
/// proofs. None may be missing.
struct SolidOidcServices {
  std::shared_ptr<HttpClient> http;
  std::shared_ptr<SecureStore> secureStore;
  /// Opens the URL in the user's browser; answers whether a browser started.
  std::function<bool(const std::string& url)> openUrl;
  /// The clock that proofs take "iat" from; synchronised with the issuer.
  ServerClock* clock = &ServerClock::shared();
  /// The device clock for token expiry; empty: the system clock.
  std::function<std::chrono::system_clock::time_point()> now;
  /// How long a login waits for the browser.
  std::chrono::seconds loginTimeout = loginTimeoutSetting();
};

/// The DPoP key and the OpenID Connect client of one issuer.
struct SolidOidcManager {
  std::shared_ptr<const DpopKeyManager> keyManager;
  std::shared_ptr<OidcClient> client;
};

/// Builds the OpenID Connect client of a Solid login.
class SolidOidcManagerFactory {
 public:
  /// Synchronises the proofs' clock with the issuer, makes sure "webid" is
  /// among the scopes (with a warning when it was missing), takes the
  /// process-wide DPoP key and builds a client for `issuer` whose every
  /// token request carries a proof of that key. The client is not yet
  /// initialised.
  static SolidOidcManager create(const SolidOidcConfig& config, const std::string& issuer,
                                 const SolidOidcServices& services);

  /// The scopes with "webid" appended when missing.
  static std::vector<std::string> withWebIdScope(std::vector<std::string> scopes, bool warn);

  /// The issuer as the provider's discovery document spells it, when `issuer`
  /// is a bare origin that differs from it only by the trailing "/" (the
  /// origin fallback of issuer discovery has none, a Solid server's issuer
  /// usually has one); otherwise `issuer` unchanged.
  static std::string providerSpelling(const std::string& issuer, HttpClient& http);
};

}  // namespace nightdial
