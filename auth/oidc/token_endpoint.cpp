/*
 * Sends the two form POSTs a public client makes with its tokens: one to obtain them and one to
 * revoke them. They treat failure in opposite ways. requestTokens turns a missing or unusable
 * answer into an OidcException, after giving the hook its say, while revokeToken logs the failure
 * and answers false. Neither keeps state between calls.
 */
#include "auth/oidc/token_endpoint.h"

#include <nlohmann/json.hpp>

#include "auth/oidc/oidc_exception.h"
#include "platform/log.h"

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

}  // namespace

TokenResponse requestTokens(HttpClient& http, const TokenRequestInfo& info, const FormFields& form,
                            TokenRequestHook* hook) {
  HttpRequest request;
  request.method = "POST";
  request.url = info.endpoint;
  request.headers.set("Content-Type", "application/x-www-form-urlencoded");
  request.headers.set("Accept", "application/json");
  // The hook sees the fixed headers already set and can add to or replace them, but it does not
  // see the form.
  if (hook) hook->beforeSend(info, request.headers);
  request.body = bodyFromText(formEncode(form));
  // Logs the grant type and not the form, which carries the code or refresh token. The type comes
  // from `info`, so the caller must keep it in step with the form.
  logger.fine("POST " + info.endpoint + " (grant_type=" + info.grantType + ")");

  HttpResponse response;
  try {
    response = http.send(request);
  } catch (const std::exception& error) {
    throw OidcException(OidcErrorKind::transport, "The token endpoint " + info.endpoint +
                                                      " did not answer: " + error.what());
  }
  // With exceptions off, text that is not JSON gives a discarded value, for which is_object is
  // false. An HTML page sent with status 502 thus ends as "answered HTTP 502".
  const nlohmann::json body = nlohmann::json::parse(response.text(), nullptr, false);
  if (response.status != 200) {
    if (body.is_object() && text(body, "error")) {
      const std::string error = *text(body, "error");
      const std::string description = text(body, "error_description").value_or("");
      logger.warning("Token endpoint answered " + std::to_string(response.status) + " " + error +
                     (description.empty() ? "" : ": " + description) + " (grant_type=" + info.grantType + ")");
      // If the hook throws here, its error reaches the caller in place of the one below.
      if (hook) hook->onOAuthError(info, error, description);
      throw OidcException(OidcErrorKind::tokenEndpoint, "The token request at " + info.endpoint + " failed: " + error +
                                                            (description.empty() ? "" : ": " + description));
    }
    throw OidcException(OidcErrorKind::tokenEndpoint,
                        "The token endpoint " + info.endpoint + " answered HTTP " + std::to_string(response.status));
  }
  if (!body.is_object())
    throw OidcException(OidcErrorKind::tokenEndpoint, "The token endpoint " + info.endpoint + " answered no JSON object");
  TokenResponse tokens;
  const auto access = text(body, "access_token");
  // The access token is the one member a response cannot do without; the others may be missing.
  if (!access) throw OidcException(OidcErrorKind::tokenEndpoint, "The token response holds no access token");
  tokens.accessToken = *access;
  tokens.tokenType = text(body, "token_type").value_or("");
  tokens.refreshToken = text(body, "refresh_token");
  tokens.idToken = text(body, "id_token");
  // A lifetime of 299.9 becomes 299 s. A negative number or the string "3600" is passed over, and
  // expiresIn stays empty.
  if (const auto it = body.find("expires_in"); it != body.end() && it->is_number() && it->get<double>() >= 0)
    tokens.expiresIn = std::chrono::seconds(static_cast<long long>(it->get<double>()));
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
