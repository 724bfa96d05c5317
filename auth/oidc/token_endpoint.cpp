#include "auth/oidc/token_endpoint.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "auth/oidc/login_document_limits.h"
#include "auth/oidc/oidc_exception.h"
#include "platform/log.h"
#include "platform/outside_json.h"
#include "platform/utf8_case.h"

namespace nightdial {
namespace {

const Logger logger("gatekeep.TokenEndpoint");

// An empty string, a null or a number counts as absent, so callers need no checks of their own for
// these.
std::optional<std::string> text(const nlohmann::json& body, const char* member) {
  const auto it = body.find(member);
  if (it == body.end() || !it->is_string() || it->get<std::string>().empty()) return std::nullopt;
  return it->get<std::string>();
}

/// "expires_in" as a whole number of seconds within `kMaxTokenLifetime`:
/// nothing for a value that is not a finite number of zero or more seconds,
/// and the bound for one beyond it, so that no later clock arithmetic
/// overflows.
std::optional<std::chrono::seconds> lifetime(const nlohmann::json& body) {
  const auto it = body.find("expires_in");
  if (it == body.end() || !it->is_number()) return std::nullopt;
  const double seconds = it->get<double>();
  if (!std::isfinite(seconds) || seconds < 0) {
    logger.warning("The token response's expires_in is out of range and is ignored");
    return std::nullopt;
  }
  if (seconds >= static_cast<double>(kMaxTokenLifetime.count())) return kMaxTokenLifetime;
  return std::chrono::seconds(static_cast<long long>(seconds));
}

[[noreturn]] void refuse(const std::string& reason) {
  logger.warning("Token response refused: " + reason);
  throw OidcException(OidcErrorKind::tokenEndpoint, "The token response was refused: " + reason);
}

std::optional<std::string> token(const nlohmann::json& body, const char* member, const char* what) {
  auto value = text(body, member);
  if (value && value->size() > kJwtMaxBytes)
    refuse(std::string("its ") + what + " is larger than " + std::to_string(kJwtMaxBytes) + " bytes");
  return value;
}

}  // namespace

TokenResponse requestTokens(HttpClient& http, const TokenRequestInfo& info, const FormFields& form,
                            TokenRequestHook* hook) {
  HttpRequest request;
  request.method = "POST";
  request.url = info.endpoint;
  request.headers.set("Content-Type", "application/x-www-form-urlencoded");
  request.headers.set("Accept", "application/json");
  if (hook) hook->beforeSend(info, request.headers);
  request.body = bodyFromText(formEncode(form));
  request.maxBodyBytes = kTokenResponseMaxBytes;
  logger.fine("POST " + info.endpoint + " (grant_type=" + info.grantType + ")");

  HttpResponse response;
  try {
    response = http.send(request);
  } catch (const std::exception& error) {
    throw OidcException(OidcErrorKind::transport, "The token endpoint " + info.endpoint +
                                                      " did not answer: " + error.what());
  }
  std::string problem;
  const nlohmann::json body = parseOutsideJsonOrDiscarded(response.text(), kTokenResponseMaxBytes, &problem);
  if (response.status != 200) {
    if (body.is_object() && text(body, "error")) {
      const std::string error = *text(body, "error");
      const std::string description = text(body, "error_description").value_or("");
      logger.warning("Token endpoint answered " + std::to_string(response.status) + " " + error +
                     (description.empty() ? "" : ": " + description) + " (grant_type=" + info.grantType + ")");
      if (hook) hook->onOAuthError(info, error, description);
      throw OidcException(OidcErrorKind::tokenEndpoint, "The token request at " + info.endpoint + " failed: " + error +
                                                            (description.empty() ? "" : ": " + description));
    }
    throw OidcException(OidcErrorKind::tokenEndpoint,
                        "The token endpoint " + info.endpoint + " answered HTTP " + std::to_string(response.status));
  }
  if (body.is_discarded()) {
    logger.warning("The token endpoint's answer " + problem);
    throw OidcException(OidcErrorKind::tokenEndpoint, "The token endpoint " + info.endpoint + "'s answer " + problem);
  }
  if (!body.is_object())
    throw OidcException(OidcErrorKind::tokenEndpoint, "The token endpoint " + info.endpoint + " answered no JSON object");
  TokenResponse tokens;
  const auto access = token(body, "access_token", "access token");
  if (!access) throw OidcException(OidcErrorKind::tokenEndpoint, "The token response holds no access token");
  tokens.accessToken = *access;
  tokens.tokenType = text(body, "token_type").value_or("");
  // Token types are compared without regard to case (RFC 6749 5.1). A flow
  // that binds its tokens to a key must get such a token back: a Bearer
  // token would be sent as a bound one.
  if (const auto required = hook ? hook->requiredTokenType() : std::nullopt;
      required && asciiToLower(tokens.tokenType) != asciiToLower(*required))
    refuse("its token type is \"" + tokens.tokenType.substr(0, 40) + "\", not " + *required);
  tokens.refreshToken = token(body, "refresh_token", "refresh token");
  tokens.idToken = token(body, "id_token", "ID token");
  tokens.expiresIn = lifetime(body);
  return tokens;
}

bool revokeToken(HttpClient& http, const std::string& revocationEndpoint, const std::string& clientId,
                 const std::string& token, const std::string& tokenTypeHint) {
  HttpRequest request;
  request.method = "POST";
  request.url = revocationEndpoint;
  request.headers.set("Content-Type", "application/x-www-form-urlencoded");
  // With no secret to send, the client names itself by client_id in the form.
  request.body = bodyFromText(formEncode({{"token", token}, {"token_type_hint", tokenTypeHint}, {"client_id", clientId}}));
  try {
    const HttpResponse response = http.send(request);
    if (response.status == 200) {
      logger.fine("Revoked the " + tokenTypeHint);
      return true;
    }
    logger.warning("Revoking the " + tokenTypeHint + " answered HTTP " + std::to_string(response.status) + " (ignored)");
  } catch (const std::exception& error) {
    logger.warning("Revoking the " + tokenTypeHint + " failed (ignored): " + error.what());
  }
  return false;
}

}  // namespace nightdial
