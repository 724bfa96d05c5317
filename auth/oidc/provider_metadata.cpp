#include "auth/oidc/provider_metadata.h"

#include <algorithm>

#include "auth/oidc/login_document_limits.h"
#include "auth/oidc/oidc_exception.h"
#include "platform/log.h"
#include "platform/outside_json.h"
#include "platform/url.h"

namespace nightdial {
namespace {

const Logger logger("gatekeep.OidcDiscovery");

// Does not return, so requiredText can dereference its value right after the check.
[[noreturn]] void fail(const std::string& issuer, const std::string& reason) {
  logger.warning("Discovery of " + issuer + " refused: " + reason);
  throw OidcException(OidcErrorKind::discovery, "The OpenID provider " + issuer + " cannot be used: " + reason);
}

// Absent and null both give nothing, but a member that is present as another type or as an empty
// string refuses the whole document, even when the member is optional.
std::optional<std::string> optionalText(const nlohmann::json& document, const char* member,
                                        const std::string& issuer) {
  const auto it = document.find(member);
  if (it == document.end() || it->is_null()) return std::nullopt;
  if (!it->is_string() || it->get<std::string>().empty()) fail(issuer, std::string("\"") + member + "\" is not a text");
  return it->get<std::string>();
}

std::string requiredText(const nlohmann::json& document, const char* member, const std::string& issuer) {
  auto value = optionalText(document, member, issuer);
  if (!value) fail(issuer, std::string("its discovery document has no \"") + member + "\"");
  return *value;
}

std::string endpoint(const nlohmann::json& document, const char* member, const std::string& issuer) {
  std::string url = requiredText(document, member, issuer);
  if (!isSecureOrLoopbackUrl(url)) fail(issuer, std::string("\"") + member + "\" is neither https nor loopback: " + url);
  return url;
}

// A provider may leave such an endpoint out, but one that it names must pass the same URL check as
// a required one.
std::optional<std::string> optionalEndpoint(const nlohmann::json& document, const char* member,
                                            const std::string& issuer) {
  auto url = optionalText(document, member, issuer);
  if (url && !isSecureOrLoopbackUrl(*url))
    fail(issuer, std::string("\"") + member + "\" is neither https nor loopback: " + *url);
  return url;
}

// Lenient, unlike optionalText: a missing member or one that is not an array gives an empty list,
// and items that are not strings are skipped.
std::vector<std::string> textList(const nlohmann::json& document, const char* member) {
  std::vector<std::string> out;
  const auto it = document.find(member);
  if (it == document.end() || !it->is_array()) return out;
  for (const auto& item : *it)
    if (item.is_string()) out.push_back(item.get<std::string>());
  return out;
}

// Only a JSON true counts; a missing member, null or the text "true" gives false.
bool flag(const nlohmann::json& document, const char* member) {
  const auto it = document.find(member);
  return it != document.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

bool isLoopbackHost(const std::string& host) {
  if (host == "localhost" || host == "[::1]") return true;
  // 127.0.0.0/8 in dotted form.
  if (host.rfind("127.", 0) != 0) return false;
  int parts = 0;
  std::size_t start = 0;
  while (start <= host.size()) {
    const auto end = std::min(host.find('.', start), host.size());
    const std::string part = host.substr(start, end - start);
    // The length and digit tests come first, so std::stoi gets one to three digits and cannot
    // throw.
    if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(part) > 255)
      return false;
    ++parts;
    start = end + 1;
  }
  return parts == 4;
}

bool isSecureOrLoopbackUrl(const std::string& url) {
  const auto parsed = Url::parse(url);
  if (!parsed) return false;
  return parsed->scheme() == "https" || isLoopbackHost(parsed->host());
}

// Only the URL to fetch loses its trailing slashes; parseProviderMetadata still compares the
// issuer with them.
std::string discoveryUrl(const std::string& issuer) {
  std::string base = issuer;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/.well-known/openid-configuration";
}

ProviderMetadata parseProviderMetadata(const nlohmann::json& document, const std::string& expectedIssuer) {
  if (!document.is_object()) fail(expectedIssuer, "its discovery document is not a JSON object");
  ProviderMetadata metadata;
  metadata.issuer = requiredText(document, "issuer", expectedIssuer);
  // The issuer is compared as text, exactly (OpenID Connect Discovery 4.3):
  // a document naming another issuer could hand out that issuer's tokens.
  if (metadata.issuer != expectedIssuer)
    fail(expectedIssuer, "its discovery document names another issuer: " + metadata.issuer);
  if (!isSecureOrLoopbackUrl(metadata.issuer)) fail(expectedIssuer, "the issuer is neither https nor loopback");
  metadata.authorizationEndpoint = endpoint(document, "authorization_endpoint", expectedIssuer);
  metadata.tokenEndpoint = endpoint(document, "token_endpoint", expectedIssuer);
  metadata.jwksUri = endpoint(document, "jwks_uri", expectedIssuer);
  metadata.endSessionEndpoint = optionalEndpoint(document, "end_session_endpoint", expectedIssuer);
  metadata.revocationEndpoint = optionalEndpoint(document, "revocation_endpoint", expectedIssuer);
  metadata.userinfoEndpoint = optionalEndpoint(document, "userinfo_endpoint", expectedIssuer);
  metadata.authorizationResponseIssParameterSupported =
      flag(document, "authorization_response_iss_parameter_supported");
  metadata.requirePushedAuthorizationRequests = flag(document, "require_pushed_authorization_requests");
  metadata.codeChallengeMethodsSupported = textList(document, "code_challenge_methods_supported");
  metadata.idTokenSigningAlgValuesSupported = textList(document, "id_token_signing_alg_values_supported");
  const auto& methods = metadata.codeChallengeMethodsSupported;
  if (!methods.empty() && std::find(methods.begin(), methods.end(), "S256") == methods.end())
    fail(expectedIssuer, "it does not offer PKCE with S256");
  metadata.pushedAuthorizationRequestEndpoint =
      optionalEndpoint(document, "pushed_authorization_request_endpoint", expectedIssuer);
  if (metadata.requirePushedAuthorizationRequests && !metadata.pushedAuthorizationRequestEndpoint)
    fail(expectedIssuer, "it accepts only pushed authorization requests but names no endpoint for them");
  return metadata;
}

ProviderMetadata fetchProviderMetadata(HttpClient& http, const std::string& issuer) {
  if (!isSecureOrLoopbackUrl(issuer)) fail(issuer, "the issuer is neither https nor loopback");
  const std::string url = discoveryUrl(issuer);
  logger.fine("Fetching discovery document: " + url);
  HttpRequest request;
  request.url = url;
  request.headers.set("Accept", "application/json");
  request.maxBodyBytes = kDiscoveryDocumentMaxBytes;
  HttpResponse response;
  try {
    response = http.send(request);
  } catch (const std::exception& error) {
    throw OidcException(OidcErrorKind::transport, "The OpenID provider " + issuer + " did not answer: " + error.what());
  }
  if (response.status != 200) fail(issuer, "its discovery document answered HTTP " + std::to_string(response.status));
  std::string problem;
  nlohmann::json document = parseOutsideJsonOrDiscarded(response.text(), kDiscoveryDocumentMaxBytes, &problem);
  if (document.is_discarded()) fail(issuer, "its discovery document " + problem);
  return parseProviderMetadata(document, issuer);
}

}  // namespace nightdial
