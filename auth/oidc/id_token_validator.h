#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/net/http_client.h"

namespace nightdial {

/// The provider's signing keys (its JWKS), fetched on first use and fetched
/// again once when a token names a key the cached set lacks (the provider
/// rotated its keys). Thread-safe.
class JwksCache {
 public:
  JwksCache(std::shared_ptr<HttpClient> http, std::string jwksUri);

  /// The JWK whose "kid" is `kid` (with no kid: the only key fit for
  /// `alg`), or nothing. Throws OidcException (transport, idToken) when the
  /// set cannot be fetched or read.
  std::optional<nlohmann::json> find(const std::optional<std::string>& kid, const std::string& alg);

 private:
  nlohmann::json fetch();
  std::optional<nlohmann::json> lookup(const std::optional<std::string>& kid, const std::string& alg) const;

  std::shared_ptr<HttpClient> _http;
  std::string _uri;
  std::mutex _mutex;
  std::optional<nlohmann::json> _keys;
};

/// What an ID token must satisfy.
struct IdTokenExpectations {
  std::string issuer;
  std::string clientId;
  /// The nonce sent with the authorization request; a refreshed ID token
  /// that carries one carries the same.
  std::string nonce;
  /// The subject of the earlier ID token, when this one comes from a
  /// refresh: it must be the same user.
  std::optional<std::string> subject;
  std::chrono::system_clock::time_point now;
  std::chrono::seconds tolerance{60};
  /// Set for a refreshed ID token: a provider may leave the nonce out of it
  /// (OpenID Connect Core 12.2).
  bool nonceMayBeAbsent = false;
};

/// Validates a compact ID token (OpenID Connect Core 3.1.3.7): an RS256 or
/// ES256 signature by the provider's key named by "kid", "iss" equal to the
/// issuer, "aud" holding the client ID (and "azp" the client ID when there
/// are several audiences), "exp" not past and "iat" not in the future beyond
/// the tolerance, "nonce" equal to the one sent (absent only where allowed). Answers the claims; throws
/// OidcException (idToken) with the reason, which it also logs.
nlohmann::json validateIdToken(const std::string& idToken, JwksCache& keys, const IdTokenExpectations& expected);

}  // namespace nightdial
