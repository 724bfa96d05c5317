#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "auth/oidc/form_encoding.h"
#include "platform/net/http_client.h"

namespace nightdial {

/// What a token-endpoint request is, as the hook sees it.
struct TokenRequestInfo {
  std::string endpoint;
  /// "authorization_code" or "refresh_token"; empty for a pushed
  /// authorization request.
  std::string grantType;
  /// Whether the request carries a PKCE code verifier.
  bool hasCodeVerifier = false;
  /// The client's redirect URI.
  std::string redirectUri;
};

/// Called on every request to the token endpoint (code exchange and
/// refresh): it may add headers (the DPoP proof), and it hears of an OAuth
/// error answer before the client turns it into its own error.
class TokenRequestHook {
 public:
  virtual ~TokenRequestHook() = default;
  virtual void beforeSend(const TokenRequestInfo& info, HttpHeaders& headers) = 0;
  /// The provider answered with an OAuth error; the hook may throw an error
  /// of its own, else the client throws OidcException (tokenEndpoint).
  virtual void onOAuthError(const TokenRequestInfo& info, const std::string& error, const std::string& description) {
    (void)info;
    (void)error;
    (void)description;
  }
  /// The token type the answer must name ("DPoP" for tokens bound to the
  /// hook's key), compared without regard to case; nothing accepts any.
  virtual std::optional<std::string> requiredTokenType() const { return std::nullopt; }
};

/// The longest lifetime taken from "expires_in"; a larger value counts as
/// this (the token is refreshed sooner than the provider said, no harm).
inline constexpr std::chrono::seconds kMaxTokenLifetime{366LL * 24 * 3600};

/// A successful token response (RFC 6749 section 5.1).
struct TokenResponse {
  std::string accessToken;
  std::string tokenType;
  std::optional<std::string> refreshToken;
  std::optional<std::string> idToken;
  std::optional<std::chrono::seconds> expiresIn;
};

/// POSTs the form to the token endpoint as a public client (no secret) and
/// reads the answer. An OAuth error answer goes to the hook, then fails
/// with OidcException (tokenEndpoint) naming the error code and
/// description; no answer fails with OidcException (transport). An answer
/// larger or deeper than a token response can be, a token larger than
/// `kJwtMaxBytes`, or a token type other than the hook requires fails with
/// OidcException (tokenEndpoint). "expires_in" is ignored when negative and
/// taken as `kMaxTokenLifetime` beyond that.
TokenResponse requestTokens(HttpClient& http, const TokenRequestInfo& info, const FormFields& form,
                            TokenRequestHook* hook);

/// Revokes a token (RFC 7009) as a public client. Answers whether the
/// provider said 200; never throws.
bool revokeToken(HttpClient& http, const std::string& revocationEndpoint, const std::string& clientId,
                 const std::string& token, const std::string& tokenTypeHint);

}  // namespace nightdial
