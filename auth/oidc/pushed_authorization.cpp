#include "auth/oidc/pushed_authorization.h"

#include <nlohmann/json.hpp>

#include "auth/oidc/oidc_exception.h"
#include "platform/log.h"

namespace nightdial {
namespace {

const Logger logger("gatekeep.PushedAuthorization");

// An answer holds two short members; anything near this is not one.
constexpr std::uint64_t maxAnswerBytes = 64 * 1024;
// A request_uri goes into the browser's address, which must stay short.
constexpr std::size_t maxRequestUriLength = 2048;

[[noreturn]] void refuse(const std::string& endpoint, const std::string& why) {
  logger.warning("The pushed authorization request at " + endpoint + " failed: " + why);
  throw OidcException(OidcErrorKind::tokenEndpoint, "The pushed authorization request at " + endpoint + " failed: " + why);
}

}  // namespace

std::string pushAuthorizationRequest(HttpClient& http, const std::string& endpoint, const FormFields& fields,
                                     TokenRequestHook* hook, const std::string& redirectUri) {
  HttpRequest request;
  request.method = "POST";
  request.url = endpoint;
  request.maxBodyBytes = maxAnswerBytes;
  request.headers.set("Content-Type", "application/x-www-form-urlencoded");
  request.headers.set("Accept", "application/json");
  if (hook) hook->beforeSend(TokenRequestInfo{endpoint, "", true, redirectUri}, request.headers);
  request.body = bodyFromText(formEncode(fields));
  logger.fine("POST " + endpoint + " (pushed authorization request)");

  HttpResponse response;
  try {
    response = http.send(request);
  } catch (const std::exception& error) {
    throw OidcException(OidcErrorKind::transport,
                        "The pushed authorization request endpoint " + endpoint + " did not answer: " + error.what());
  }
  // Flat JSON: two members, nothing nested is read.
  const nlohmann::json body = nlohmann::json::parse(response.text(), nullptr, false);
  if (response.status != 201 && response.status != 200) {
    if (body.is_object() && body.contains("error") && body["error"].is_string()) {
      std::string why = body["error"].get<std::string>();
      if (body.contains("error_description") && body["error_description"].is_string())
        why += ": " + body["error_description"].get<std::string>();
      refuse(endpoint, why);
    }
    refuse(endpoint, "HTTP " + std::to_string(response.status));
  }
  if (!body.is_object() || !body.contains("request_uri") || !body["request_uri"].is_string())
    refuse(endpoint, "the answer holds no request_uri");
  const std::string uri = body["request_uri"].get<std::string>();
  if (uri.empty() || uri.size() > maxRequestUriLength) refuse(endpoint, "the answer's request_uri is empty or too long");
  if (!body.contains("expires_in") || !body["expires_in"].is_number() || body["expires_in"].get<double>() <= 0)
    refuse(endpoint, "the answer holds no positive expires_in");
  return uri;
}

}  // namespace nightdial
