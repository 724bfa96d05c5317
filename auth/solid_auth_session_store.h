#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "auth/oidc/oidc_token_store.h"
#include "platform/keyring/secure_store.h"

namespace nightdial {

/// The stored session of a Solid login: the issuer, the scopes asked for and
/// the DPoP key pair the tokens are bound to.
struct SolidAuthSessionData {
  std::string issuerUri;
  std::vector<std::string> scopes;
  std::string rsaPrivatePem;
  std::string rsaPublicPem;
};

/// A new instance of the OpenID Connect client's own store, whose namespace
/// lives in the desktop secure store.
std::shared_ptr<OidcTokenStore> createSolidTokenStore(std::shared_ptr<SecureStore> secureStore);

/// Keeps the session beside the tokens, in the token store's secure
/// namespace, under "gatekeep_issuer_uri", "gatekeep_scopes" (a JSON array),
/// "gatekeep_rsa_private" and "gatekeep_rsa_public". Calls may throw
/// SecureStoreError.
class SolidAuthSessionStore {
 public:
  explicit SolidAuthSessionStore(std::shared_ptr<OidcTokenStore> tokenStore);

  void saveSession(const std::string& issuer, const std::string& privatePem, const std::string& publicPem,
                   const std::vector<std::string>& scopes);
  /// Nothing unless the issuer and both PEMs are there and not empty;
  /// missing or unreadable scopes give an empty list.
  std::optional<SolidAuthSessionData> loadSession();
  void clearSession();

  const std::shared_ptr<OidcTokenStore>& tokenStore() const { return _tokenStore; }

 private:
  std::shared_ptr<OidcTokenStore> _tokenStore;
};

}  // namespace nightdial
