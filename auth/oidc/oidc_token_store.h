#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/keyring/secure_store.h"

namespace nightdial {

/// The tokens of one signed-in user, as the client keeps them.
struct StoredTokens {
  std::string issuer;
  std::string accessToken;
  std::string tokenType;
  std::optional<std::string> refreshToken;
  std::string idToken;
  /// When the access token expires.
  std::chrono::system_clock::time_point expiresAt;
  /// The nonce of the login, which refreshed ID tokens carry again.
  std::string nonce;
};

/// The OpenID Connect client's own key-value store: a namespace of entries
/// in the desktop's secure store (the keyring), never in the preferences
/// file. It holds the tokens under one entry and any other value its owner
/// keeps beside them (the Solid session). Every call may throw
/// SecureStoreError: a locked keyring's text begins with "KeyringLocked: ",
/// a missing keyring service gives the service's own reason.
class OidcTokenStore {
 public:
  /// Entries are named `prefix` + key; the prefix begins with "_", as the
  /// app's secure-store entries do.
  explicit OidcTokenStore(std::shared_ptr<SecureStore> store, std::string prefix = "_gatekeep_oidc.");

  /// The stored tokens, or nothing when there are none or the entry is not
  /// readable (which is logged and removed).
  std::optional<StoredTokens> loadTokens();
  void saveTokens(const StoredTokens& tokens);
  void clearTokens();

  /// Any other value in the namespace.
  std::optional<std::string> read(const std::string& key);
  void write(const std::string& key, const std::string& value);
  void remove(const std::string& key);

 private:
  std::shared_ptr<SecureStore> _store;
  std::string _prefix;
};

}  // namespace nightdial
