#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "auth/dpop_key_manager.h"
#include "auth/server_clock.h"

namespace nightdial {

/// A DPoP proof that cannot be made: a URL it cannot name, a public JWK
/// without a string "e", a private key that does not parse.
class DpopProofException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Builds and signs DPoP proofs (RFC 9449): compact JWTs signed with RS256
/// under the app's DPoP key, one fresh proof per request. The header holds
/// "alg", "typ", "jwk" in this order; the claims "htu", "htm", "jti", "iat"
/// and, for resource requests, "ath". No "nonce" is ever sent.
class DpopTokenGenerator {
 public:
  /// The proof for POST to the token endpoint (no "ath").
  static std::string generateForTokenEndpoint(const DpopKeyManager& keyManager, const std::string& tokenEndpointUrl,
                                              const ServerClock& clock = ServerClock::shared());

  /// The proof for a resource request with `httpMethod` to `url`, carrying
  /// "ath" for `accessToken` (none when the token is empty).
  static std::string generateForRequest(const std::string& accessToken, const std::string& url,
                                        const std::string& httpMethod, const DpopKeyManager& keyManager,
                                        const ServerClock& clock = ServerClock::shared());

  /// base64url(header) + "." + base64url(claims), ready to be signed.
  static std::string signingInput(const std::string& accessToken, const std::string& url, const std::string& method,
                                  const nlohmann::ordered_json& publicJwk,
                                  const ServerClock& clock = ServerClock::shared());

  /// The "htu" of a URL: scheme, host, the port only when it is not the
  /// scheme's default, and the path; no query or fragment. The URL is read
  /// as `Url` reads it: host in lower case, path percent-encoded, so that a
  /// name with a space or a non-ASCII letter is named as it is sent. Throws
  /// DpopProofException for a text that is not an http or https URL.
  static std::string htu(const std::string& url);

  /// The "ath" of an access token: base64url (no padding) of the SHA-256 of
  /// its ASCII bytes.
  static std::string ath(std::string_view accessToken);
};

}  // namespace nightdial
