#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/net/http_client.h"

namespace nightdial {

/// What the client uses of an OpenID provider's discovery document
/// (OpenID Connect Discovery 1.0, RFC 8414).
struct ProviderMetadata {
  std::string issuer;
  std::string authorizationEndpoint;
  std::string tokenEndpoint;
  std::string jwksUri;
  std::optional<std::string> endSessionEndpoint;
  std::optional<std::string> revocationEndpoint;
  std::optional<std::string> userinfoEndpoint;
  /// The redirect back carries "iss" (RFC 9207), which the client then
  /// requires and checks.
  bool authorizationResponseIssParameterSupported = false;
  /// The provider accepts authorization requests only through pushed
  /// authorization requests (RFC 9126), at this endpoint; the client then
  /// sends them.
  bool requirePushedAuthorizationRequests = false;
  std::optional<std::string> pushedAuthorizationRequestEndpoint;
  std::vector<std::string> codeChallengeMethodsSupported;
  std::vector<std::string> idTokenSigningAlgValuesSupported;
};

/// Whether the host names this machine's loopback interface: "localhost",
/// an address in 127.0.0.0/8, or "[::1]".
bool isLoopbackHost(const std::string& host);

/// Whether the URL may be used to talk to a provider: https, or http on a
/// loopback host.
bool isSecureOrLoopbackUrl(const std::string& url);

/// "<issuer without a trailing slash>/.well-known/openid-configuration".
std::string discoveryUrl(const std::string& issuer);

/// Reads and checks a discovery document fetched for `expectedIssuer`: it
/// must be a JSON object whose "issuer" is exactly the issuer asked for,
/// with the authorization, token and JWKS endpoints, every endpoint https
/// or http on a loopback host, and S256 among the PKCE methods when it lists
/// them. Throws OidcException (discovery) naming what is wrong.
ProviderMetadata parseProviderMetadata(const nlohmann::json& document, const std::string& expectedIssuer);

/// Fetches the discovery document of `issuer` and checks it as above.
ProviderMetadata fetchProviderMetadata(HttpClient& http, const std::string& issuer);

}  // namespace nightdial
