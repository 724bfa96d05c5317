#include "auth/solid_auth_session_store.h"

#include <nlohmann/json.hpp>

#include "auth/oidc/login_document_limits.h"
#include "platform/log.h"
#include "platform/outside_json.h"

namespace nightdial {
namespace {

const Logger logger("gatekeep.SolidAuthSessionStore");

// Changing one of these names hides the sessions already stored under the old one.
constexpr const char* kIssuerKey = "gatekeep_issuer_uri";
constexpr const char* kScopesKey = "gatekeep_scopes";
constexpr const char* kPrivateKey = "gatekeep_rsa_private";
constexpr const char* kPublicKey = "gatekeep_rsa_public";

std::vector<std::string> parseScopes(const std::optional<std::string>& text) {
  std::vector<std::string> scopes;
  if (!text) return scopes;
  const nlohmann::json parsed = parseOutsideJsonOrDiscarded(*text, kTokenResponseMaxBytes);
  if (!parsed.is_array()) return scopes;
  for (const auto& scope : parsed)
    if (scope.is_string()) scopes.push_back(scope.get<std::string>());
  return scopes;
}

}  // namespace

std::shared_ptr<OidcTokenStore> createSolidTokenStore(std::shared_ptr<SecureStore> secureStore) {
  return std::make_shared<OidcTokenStore>(std::move(secureStore));
}

SolidAuthSessionStore::SolidAuthSessionStore(std::shared_ptr<OidcTokenStore> tokenStore)
    : _tokenStore(std::move(tokenStore)) {
  if (!_tokenStore) throw std::invalid_argument("SolidAuthSessionStore needs a token store");
}

void SolidAuthSessionStore::saveSession(const std::string& issuer, const std::string& privatePem,
                                        const std::string& publicPem, const std::vector<std::string>& scopes) {
  logger.fine("Saving session for issuer: " + issuer);
  _tokenStore->write(kIssuerKey, issuer);
  _tokenStore->write(kScopesKey, nlohmann::json(scopes).dump());
  _tokenStore->write(kPrivateKey, privatePem);
  _tokenStore->write(kPublicKey, publicPem);
}

std::optional<SolidAuthSessionData> SolidAuthSessionStore::loadSession() {
  SolidAuthSessionData data;
  const auto issuer = _tokenStore->read(kIssuerKey);
  const auto privatePem = _tokenStore->read(kPrivateKey);
  const auto publicPem = _tokenStore->read(kPublicKey);
  if (!issuer || issuer->empty() || !privatePem || privatePem->empty() || !publicPem || publicPem->empty()) {
    logger.fine("No stored session found");
    return std::nullopt;
  }
  data.issuerUri = *issuer;
  data.rsaPrivatePem = *privatePem;
  data.rsaPublicPem = *publicPem;
  // Read after the check above, so lost scopes do not cost the user the session.
  data.scopes = parseScopes(_tokenStore->read(kScopesKey));
  return data;
}

void SolidAuthSessionStore::clearSession() {
  logger.fine("Clearing stored session");
  // An entry added to saveSession() must be listed here too, or it outlives the session. Other
  // entries in the token store are not touched.
  for (const char* key : {kIssuerKey, kScopesKey, kPrivateKey, kPublicKey}) _tokenStore->remove(key);
}

}  // namespace nightdial
