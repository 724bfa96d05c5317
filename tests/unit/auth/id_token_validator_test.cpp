/*
 * Signs ID tokens with a freshly generated P-256 key and checks that validateIdToken accepts a
 * correct one and refuses wrongly typed members with an OidcException of kind idToken. Header,
 * claims and key set start as JSON, so a case can spoil one member before the token is signed. The
 * key set reaches the validator through a JwksCache whose HTTP client answers from memory.
 */
#include "auth/oidc/id_token_validator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "auth/oidc/oidc_exception.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/ec.h"

namespace nightdial {
namespace {

using nlohmann::json;

const std::string issuer = "http://localhost:3000/";
const std::string clientId = "http://localhost:9/client-profile.jsonld";
// The claims and the time handed to the validator both derive from this constant, so exp lies 300
// seconds ahead whatever the machine's clock says.
constexpr long long now = 1'800'000'000;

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

class IdTokenMembers : public ::testing::Test {
 protected:
  EcP256PrivateKey key = EcP256PrivateKey::generate();

  json jwk() const {
    json k = key.publicJwk();
    k["kid"] = "k1";
    return k;
  }
  static json claims() {
    return {{"iss", issuer}, {"aud", clientId}, {"exp", now + 300}, {"iat", now}, {"nonce", "n0nce"}, {"sub", "alice"}};
  }
  // The signature covers the two encoded parts joined by a dot, exactly as sent. A spoiled header
  // or body is therefore still correctly signed, and its refusal cannot be put down to a broken
  // signature.
  std::string token(const json& header, const json& body) const {
    const std::string input = base64UrlEncode(asBytes(header.dump())) + "." + base64UrlEncode(asBytes(body.dump()));
    return input + "." + base64UrlEncode(key.signEs256(asBytes(input)));
  }
  // Each call builds its own cache, so one case's keys cannot be served to the next.
  static json validate(const std::string& idToken, const json& keys) {
    JwksCache cache(std::make_shared<FixedAnswerClient>(json{{"keys", keys}}.dump()), "http://localhost:3000/jwks");
    IdTokenExpectations expected{issuer, clientId, "n0nce", std::nullopt,
                                 std::chrono::system_clock::time_point(std::chrono::seconds(now))};
    return validateIdToken(idToken, cache, expected);
  }
};

TEST_F(IdTokenMembers, AWellFormedTokenPasses) {
  EXPECT_EQ(validate(token({{"alg", "ES256"}, {"kid", "k1"}}, claims()), json::array({jwk()}))["sub"], "alice");
}

// A member of the wrong kind, in the token or in the provider's key set, is
// a refused ID token like any other fault, never a JSON library error that
// escapes the login's handling.
TEST_F(IdTokenMembers, MembersOfTheWrongKindAreRefusedAsInvalidIdTokens) {
  json severalAudiences = claims();
  // The list still holds the client ID, which leaves the numeric azp as the one fault of this
  // case.
  severalAudiences["aud"] = json::array({clientId, "other"});
  severalAudiences["azp"] = 7;
  json numericKty = jwk();
  numericKty["kty"] = 2;
  json numericCrv = jwk();
  numericCrv["crv"] = json::array({"P-256"});
  const struct {
    const char* what;
    json header;
    json body;
    json keys;
  } cases[] = {
      {"alg is a number", {{"alg", 256}, {"kid", "k1"}}, claims(), json::array({jwk()})},
      {"azp is a number", {{"alg", "ES256"}, {"kid", "k1"}}, severalAudiences, json::array({jwk()})},
      {"a key's kty is a number", {{"alg", "ES256"}, {"kid", "k1"}}, claims(), json::array({numericKty})},
      {"a key's crv is a list", {{"alg", "ES256"}, {"kid", "k1"}}, claims(), json::array({numericCrv})},
      {"a key is a text", {{"alg", "ES256"}}, claims(), json::array({"k1"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      validate(token(c.header, c.body), c.keys);
      // A non-fatal failure lets the remaining cases run.
      ADD_FAILURE() << "accepted";
    } catch (const OidcException& error) {
      EXPECT_EQ(error.kind(), OidcErrorKind::idToken);
    } catch (const std::exception& error) {
      ADD_FAILURE() << "escaped as " << error.what();
    }
  }
}

}  // namespace
}  // namespace nightdial
