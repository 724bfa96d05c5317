// Checks ID tokens built from arbitrary input against the provider's keys,
// as the login does with the token endpoint's answer. The first byte picks
// what is hostile:
//   0  the whole token text;
//   1  its header and claims, signed with the provider's real key, so that
//      the claim checks after the signature are reached;
//   2  the provider's key set (JWKS) itself, for a well-formed token.
// The checks may refuse only with OidcException. A token they accept must
// meet every condition of OpenID Connect's ID token validation; the harness
// checks them again on the claims that come back.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "auth/oidc/id_token_validator.h"
#include "auth/oidc/oidc_exception.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/ec.h"

namespace {

using nlohmann::json;
using namespace nightdial;

constexpr const char* kIssuer = "http://localhost:3000/";
constexpr const char* kClientId = "http://localhost:9/client-profile.jsonld";
constexpr const char* kNonce = "n0nce";
constexpr long long kNow = 1'800'000'000;

const EcP256PrivateKey& providerKey() {
  static const EcP256PrivateKey key = EcP256PrivateKey::generate();
  return key;
}

std::string providerJwks() {
  json jwk = providerKey().publicJwk();
  jwk["kid"] = "k1";
  jwk["alg"] = "ES256";
  jwk["use"] = "sig";
  return json{{"keys", json::array({jwk})}}.dump();
}

/// Serves one fixed answer to every request.
class FixedAnswerClient final : public HttpClient {
 public:
  explicit FixedAnswerClient(std::string body) : _body(std::move(body)) {}
  HttpResponse send(const HttpRequest& request) override {
    HttpResponse response;
    response.status = 200;
    response.url = request.url;
    response.body = bodyFromText(_body);
    return response;
  }
  void close() override {}

 private:
  std::string _body;
};

std::string signedToken(const std::string& header, const std::string& claims) {
  const std::string input = base64UrlEncode(asBytes(header)) + "." + base64UrlEncode(asBytes(claims));
  return input + "." + base64UrlEncode(providerKey().signEs256(asBytes(input)));
}

[[noreturn]] void fault(const char* what, const json& claims) {
  std::fprintf(stderr, "accepted an ID token that %s: %s\n", what,
               claims.dump(-1, ' ', false, json::error_handler_t::replace).c_str());
  std::abort();
}

void checkAccepted(const json& claims, const IdTokenExpectations& expected) {
  if (!claims.is_object()) fault("is not an object", claims);
  if (!claims.contains("iss") || claims["iss"] != expected.issuer) fault("names another issuer", claims);
  const json& aud = claims.contains("aud") ? claims["aud"] : json();
  const bool forUs = aud == expected.clientId ||
                     (aud.is_array() && std::find(aud.begin(), aud.end(), json(expected.clientId)) != aud.end());
  if (!forUs) fault("is not for this client", claims);
  const double tolerance = static_cast<double>(expected.tolerance.count());
  if (!claims.contains("exp") || !claims["exp"].is_number() || claims["exp"].get<double>() + tolerance < kNow)
    fault("has expired", claims);
  if (!claims.contains("iat") || !claims["iat"].is_number() || claims["iat"].get<double>() > kNow + tolerance)
    fault("is issued in the future", claims);
  if (!claims.contains("nonce") || claims["nonce"] != expected.nonce) fault("carries another nonce", claims);
  if (!claims.contains("sub") || !claims["sub"].is_string() || claims["sub"].get<std::string>().empty())
    fault("has no subject", claims);
  if (expected.subject && claims["sub"] != *expected.subject) fault("names another user", claims);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const int mode = input.ConsumeIntegralInRange(0, 2);
  IdTokenExpectations expected;
  expected.issuer = kIssuer;
  expected.clientId = kClientId;
  expected.nonce = kNonce;
  if (input.ConsumeBool()) expected.subject = "http://localhost:3000/alice/profile/card#me";
  expected.now = std::chrono::system_clock::time_point(std::chrono::seconds(kNow));

  std::string jwks = providerJwks();
  std::string token;
  switch (mode) {
    case 0:
      token = input.ConsumeRemainingBytesAsString();
      break;
    case 1: {
      const std::string header = input.ConsumeRandomLengthString(256);
      token = signedToken(header, input.ConsumeRemainingBytesAsString());
      break;
    }
    default: {
      jwks = input.ConsumeRemainingBytesAsString();
      const json claims = {{"iss", kIssuer}, {"aud", kClientId},   {"exp", kNow + 300},
                           {"iat", kNow},    {"nonce", kNonce}, {"sub", "http://localhost:3000/alice/profile/card#me"}};
      token = signedToken(R"({"alg":"ES256","kid":"k1"})", claims.dump());
    }
  }
  JwksCache keys(std::make_shared<FixedAnswerClient>(jwks), "http://localhost:3000/.oidc/jwks");
  try {
    const json claims = validateIdToken(token, keys, expected);
    checkAccepted(claims, expected);
  } catch (const OidcException&) {
  }
  return 0;
}
