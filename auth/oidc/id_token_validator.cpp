#include "auth/oidc/id_token_validator.h"

#include <algorithm>
#include <cmath>

#include "auth/oidc/login_document_limits.h"
#include "auth/oidc/oidc_exception.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/jws.h"
#include "platform/log.h"
#include "platform/outside_json.h"

namespace nightdial {
namespace {

const Logger logger("gatekeep.IdTokenValidator");

// Does not return, so the code after a failed check may rely on the condition that was tested.
[[noreturn]] void reject(const std::string& reason) {
  logger.warning("ID token rejected: " + reason);
  throw OidcException(OidcErrorKind::idToken, "The ID token was rejected: " + reason);
}

nlohmann::json decodeSegment(const std::string& segment, const char* what) {
  try {
    const Bytes bytes = base64UrlDecode(segment);
    std::string problem;
    nlohmann::json value = parseOutsideJsonOrDiscarded(asText(bytes), kJwtMaxBytes, &problem);
    if (value.is_discarded()) reject(std::string("its ") + what + " " + problem);
    if (!value.is_object()) reject(std::string("its ") + what + " is not a JSON object");
    return value;
  } catch (const CryptoError&) {
    reject(std::string("its ") + what + " is not base64url");
  }
}

// The text member `name`, or empty text when it is missing or of another
// kind (json::value would throw a type_error for the latter).
std::string text(const nlohmann::json& object, const char* name) {
  const auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Reads whole and fractional numbers alike. A number written as text counts as missing, so "exp":
// "1000" is rejected as no expiry.
std::optional<double> number(const nlohmann::json& claims, const char* name) {
  const auto it = claims.find(name);
  if (it == claims.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

// A key is ruled out by what contradicts the algorithm, not by what it leaves unsaid: a missing
// "alg" or "use" is accepted, while "use": "enc" is not. The key type must be stated and must
// match.
bool fitsAlgorithm(const nlohmann::json& key, const std::string& alg) {
  if (!key.is_object()) return false;
  const auto kty = text(key, "kty");
  if (alg == "RS256" && kty != "RSA") return false;
  if (alg == "ES256" && (kty != "EC" || text(key, "crv") != "P-256")) return false;
  if (key.contains("alg") && key["alg"].is_string() && key["alg"].get<std::string>() != alg) return false;
  if (key.contains("use") && key["use"].is_string() && key["use"].get<std::string>() != "sig") return false;
  return true;
}

}  // namespace

JwksCache::JwksCache(std::shared_ptr<HttpClient> http, std::string jwksUri)
    : _http(std::move(http)), _uri(std::move(jwksUri)) {}

nlohmann::json JwksCache::fetch() {
  HttpRequest request;
  request.url = _uri;
  request.headers.set("Accept", "application/json");
  request.maxBodyBytes = kJwksMaxBytes;
  HttpResponse response;
  try {
    response = _http->send(request);
  } catch (const std::exception& error) {
    throw OidcException(OidcErrorKind::transport, "The provider's keys could not be fetched: " +
                                                      std::string(error.what()));
  }
  if (response.status != 200)
    throw OidcException(OidcErrorKind::idToken,
                        "The provider's keys could not be fetched: HTTP " + std::to_string(response.status));
  std::string problem;
  nlohmann::json set = parseOutsideJsonOrDiscarded(response.text(), kJwksMaxBytes, &problem);
  if (set.is_discarded())
    throw OidcException(OidcErrorKind::idToken, "The provider's key set " + problem);
  if (!set.is_object() || !set.contains("keys") || !set["keys"].is_array())
    throw OidcException(OidcErrorKind::idToken, "The provider's key set is not a JWKS");
  logger.fine("Fetched " + std::to_string(set["keys"].size()) + " signing keys from " + _uri);
  return std::move(set["keys"]);
}

// The caller must hold the mutex. A key with the right "kid" but the wrong type for the algorithm
// is passed over.
std::optional<nlohmann::json> JwksCache::lookup(const std::optional<std::string>& kid, const std::string& alg) const {
  if (!_keys) return std::nullopt;
  std::vector<nlohmann::json> fitting;
  for (const auto& key : *_keys) {
    if (!fitsAlgorithm(key, alg)) continue;
    if (kid) {
      if (key.contains("kid") && key["kid"] == *kid) return key;
    } else {
      fitting.push_back(key);
    }
  }
  // Without a "kid" the choice must be unambiguous: two fitting keys give nothing rather than the
  // first.
  if (!kid && fitting.size() == 1) return fitting.front();
  return std::nullopt;
}

std::optional<nlohmann::json> JwksCache::find(const std::optional<std::string>& kid, const std::string& alg) {
  // Held during the download too, so callers that arrive meanwhile wait and then use the keys it
  // brought instead of fetching their own.
  std::lock_guard lock(_mutex);
  if (!_keys) _keys = fetch();
  if (auto key = lookup(kid, alg)) return key;
  // The whole set is replaced, so keys the provider has withdrawn go as well. There is one retry,
  // and a second miss answers nothing.
  _keys = fetch();
  return lookup(kid, alg);
}

nlohmann::json validateIdToken(const std::string& idToken, JwksCache& keys, const IdTokenExpectations& expected) {
  if (idToken.size() > kJwtMaxBytes) reject("it is larger than " + std::to_string(kJwtMaxBytes) + " bytes");
  const auto first = idToken.find('.');
  const auto second = first == std::string::npos ? std::string::npos : idToken.find('.', first + 1);
  if (second == std::string::npos || idToken.find('.', second + 1) != std::string::npos)
    reject("it is not a compact JWS of three parts");
  const nlohmann::json header = decodeSegment(idToken.substr(0, first), "header");
  const nlohmann::json claims = decodeSegment(idToken.substr(first + 1, second - first - 1), "payload");

  const std::string alg = text(header, "alg");
  if (!isSupportedJwsAlgorithm(alg)) reject("it is signed with \"" + alg + "\", not RS256 or ES256");
  std::optional<std::string> kid;
  if (header.contains("kid")) {
    if (!header["kid"].is_string()) reject("its \"kid\" is not a text");
    kid = header["kid"].get<std::string>();
  }
  const auto key = keys.find(kid, alg);
  if (!key) reject("the provider has no " + alg + " key" + (kid ? " named \"" + *kid + "\"" : std::string()));
  Bytes signature;
  try {
    signature = base64UrlDecode(idToken.substr(second + 1));
  } catch (const CryptoError&) {
    reject("its signature is not base64url");
  }
  bool good = false;
  try {
    good = verifyJwsSignature(alg, *key, idToken.substr(0, second), signature);
  } catch (const CryptoError& error) {
    reject(std::string("the provider's key cannot check it: ") + error.what());
  }
  if (!good) reject("its signature does not verify");

  if (!claims.contains("iss") || !claims["iss"].is_string() || claims["iss"].get<std::string>() != expected.issuer)
    reject("its issuer is not " + expected.issuer);
  const auto& aud = claims.contains("aud") ? claims["aud"] : nlohmann::json();
  std::vector<std::string> audiences;
  if (aud.is_string()) audiences.push_back(aud.get<std::string>());
  if (aud.is_array())
    for (const auto& a : aud)
      if (a.is_string()) audiences.push_back(a.get<std::string>());
  if (std::find(audiences.begin(), audiences.end(), expected.clientId) == audiences.end())
    reject("its audience does not hold this app's client ID");
  // An authorized party, when named, must be this app (OpenID Connect
  // Core 3.1.3.7); with several audiences it must be named.
  if (const auto azp = claims.find("azp"); azp != claims.end() && (!azp->is_string() || *azp != expected.clientId))
    reject("its authorized party (azp) is not this app");
  if (audiences.size() > 1 && text(claims, "azp") != expected.clientId)
    reject("it has several audiences and its authorized party is not this app");

  const double now = std::chrono::duration<double>(expected.now.time_since_epoch()).count();
  const double tolerance = static_cast<double>(expected.tolerance.count());
  const auto exp = number(claims, "exp");
  if (!exp) reject("it has no expiry");
  if (now > *exp + tolerance) reject("it has expired");
  const auto iat = number(claims, "iat");
  if (!iat) reject("it has no issue time");
  if (*iat > now + tolerance) reject("it is issued in the future");
  if (const auto nbf = number(claims, "nbf"); nbf && *nbf > now + tolerance) reject("it is not valid yet");

  // A refreshed ID token may leave the nonce out; one it carries must be
  // the login's.
  const bool nonceLeftOut = !claims.contains("nonce") && expected.nonceMayBeAbsent;
  if (!nonceLeftOut && (!claims.contains("nonce") || !claims["nonce"].is_string() ||
                        claims["nonce"].get<std::string>() != expected.nonce))
    reject("its nonce is not the one this login sent");
  if (!claims.contains("sub") || !claims["sub"].is_string() || claims["sub"].get<std::string>().empty())
    reject("it has no subject");
  if (expected.subject && claims["sub"].get<std::string>() != *expected.subject)
    reject("it names another user than the login did");
  return claims;
}

}  // namespace nightdial
