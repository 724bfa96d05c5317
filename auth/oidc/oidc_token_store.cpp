#include "auth/oidc/oidc_token_store.h"

#include <cstdint>

#include <nlohmann/json.hpp>

#include "auth/oidc/login_document_limits.h"
#include "platform/log.h"
#include "platform/outside_json.h"

namespace nightdial {
namespace {

const Logger logger("gatekeep.OidcTokenStore");
const std::string tokensKey = "tokens";
// 2200-01-01: far past any token's expiry, well inside the clock's
// nanoseconds (which end in 2262).
constexpr long long kLatestStoredExpiry = 7'258'118'400;

}  // namespace

OidcTokenStore::OidcTokenStore(std::shared_ptr<SecureStore> store, std::string prefix)
    : _store(std::move(store)), _prefix(std::move(prefix)) {
  if (!_store) throw std::invalid_argument("OidcTokenStore needs a secure store");
}

std::optional<StoredTokens> OidcTokenStore::loadTokens() {
  const auto text = _store->read(_prefix + tokensKey);
  if (!text) return std::nullopt;
  std::string problem = "not JSON";
  const nlohmann::json entry = parseOutsideJsonOrDiscarded(*text, kTokenResponseMaxBytes, &problem);
  try {
    if (entry.is_discarded() || !entry.is_object()) throw std::runtime_error("not a JSON object");
    StoredTokens tokens;
    tokens.issuer = entry.at("issuer").get<std::string>();
    tokens.accessToken = entry.at("access_token").get<std::string>();
    tokens.tokenType = entry.value("token_type", std::string());
    if (entry.contains("refresh_token") && entry["refresh_token"].is_string())
      tokens.refreshToken = entry["refresh_token"].get<std::string>();
    tokens.idToken = entry.at("id_token").get<std::string>();
    // Within what the clock can hold (some 292 years either side of 1970):
    // the keyring's entry is outside data too.
    // A whole number: converting a fraction beyond the integer range (1e300)
    // would be undefined.
    const auto& expiry = entry.at("expires_at");
    if (!expiry.is_number_integer() ||
        (expiry.is_number_unsigned() && expiry.get<std::uint64_t>() > static_cast<std::uint64_t>(kLatestStoredExpiry)))
      throw std::runtime_error("expires_at out of range");
    const long long expiresAt = expiry.get<long long>();
    if (expiresAt < 0 || expiresAt > kLatestStoredExpiry) throw std::runtime_error("expires_at out of range");
    tokens.expiresAt = std::chrono::system_clock::time_point(std::chrono::seconds(expiresAt));
    tokens.nonce = entry.at("nonce").get<std::string>();
    return tokens;
  } catch (const std::exception&) {
    logger.warning(std::string("Stored tokens are not readable and are removed: ") +
                   (entry.is_discarded() ? problem : "a member is missing or of the wrong type"));
    _store->remove(_prefix + tokensKey);
    return std::nullopt;
  }
}

void OidcTokenStore::saveTokens(const StoredTokens& tokens) {
  nlohmann::ordered_json entry;
  entry["issuer"] = tokens.issuer;
  entry["access_token"] = tokens.accessToken;
  entry["token_type"] = tokens.tokenType;
  if (tokens.refreshToken) entry["refresh_token"] = *tokens.refreshToken;
  entry["id_token"] = tokens.idToken;
  // Whole seconds since the epoch, as loadTokens reads them. A fraction is dropped: 1000.9 s comes
  // back as 1000 s, so the token expires slightly early, not late.
  entry["expires_at"] =
      std::chrono::duration_cast<std::chrono::seconds>(tokens.expiresAt.time_since_epoch()).count();
  entry["nonce"] = tokens.nonce;
  _store->write(_prefix + tokensKey, entry.dump());
  logger.fine("Saved the tokens for " + tokens.issuer);
}

void OidcTokenStore::clearTokens() {
  _store->remove(_prefix + tokensKey);
  logger.fine("Removed the stored tokens");
}

// These three share the prefix with the token entry, so the key "tokens" is already taken.
std::optional<std::string> OidcTokenStore::read(const std::string& key) { return _store->read(_prefix + key); }
void OidcTokenStore::write(const std::string& key, const std::string& value) { _store->write(_prefix + key, value); }
void OidcTokenStore::remove(const std::string& key) { _store->remove(_prefix + key); }

}  // namespace nightdial
