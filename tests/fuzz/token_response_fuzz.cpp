// The OpenID Connect client's handling of what a token endpoint answers and
// of the tokens it finds stored, as a start and a refresh use them: the
// client restores the stored entry (init), asks for the current user,
// refreshes through a token endpoint whose answer is hostile, and asks
// again. The provider's discovery document and key set are honest.
//
// The input is four parts separated by the byte 0x1e:
//   1. flags: the first byte's low bit takes part 2 as the whole stored
//      entry; otherwise part 2 is the stored ID token's claims, put into a
//      well-formed entry (with the second byte, if any, picking its expiry);
//   2. the stored entry, or the stored ID token's claims;
//   3. the claims of the refreshed ID token, signed with the provider's key;
//   4. the token endpoint's answer, in which "$ID" stands for that signed
//      token and "$AT" for an access token made of the same claims.
// Only OidcException may leave a refresh. A refresh that succeeds must
// have kept its promises: a DPoP token, an expiry within the longest
// lifetime, tokens stored that read back the same.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "auth/oidc/oidc_client.h"
#include "auth/oidc/oidc_exception.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/ec.h"
#include "platform/fake/memory_secure_store.h"
#include "platform/utf8_case.h"

namespace {

using nlohmann::json;
using namespace nightdial;

constexpr const char* kIssuer = "http://localhost:3000/";
constexpr const char* kClientId = "http://localhost:9/client-profile.jsonld";
constexpr long long kNow = 1'800'000'000;

const EcP256PrivateKey& providerKey() {
  static const EcP256PrivateKey key = EcP256PrivateKey::generate();
  return key;
}

std::string signedToken(std::string_view claims) {
  const std::string input =
      base64UrlEncode(asBytes(std::string(R"({"alg":"ES256","kid":"k1"})"))) + "." + base64UrlEncode(asBytes(claims));
  return input + "." + base64UrlEncode(providerKey().signEs256(asBytes(input)));
}

std::string unsignedToken(std::string_view claims) {
  return base64UrlEncode(asBytes(std::string(R"({"alg":"ES256"})"))) + "." + base64UrlEncode(asBytes(claims)) + ".c2ln";
}

/// The provider: its discovery document and key set as they should be, and
/// the token endpoint's answer as the input says.
class FuzzProvider final : public HttpClient {
 public:
  explicit FuzzProvider(std::string tokenAnswer) : _tokenAnswer(std::move(tokenAnswer)) {}
  HttpResponse send(const HttpRequest& request) override {
    HttpResponse response;
    response.status = 200;
    response.url = request.url;
    std::string body;
    if (request.url == std::string(kIssuer) + ".well-known/openid-configuration") {
      body = json{{"issuer", kIssuer},
                  {"authorization_endpoint", std::string(kIssuer) + "auth"},
                  {"token_endpoint", std::string(kIssuer) + "token"},
                  {"jwks_uri", std::string(kIssuer) + "jwks"}}
                 .dump();
    } else if (request.url == std::string(kIssuer) + "jwks") {
      json jwk = providerKey().publicJwk();
      jwk["kid"] = "k1";
      jwk["alg"] = "ES256";
      body = json{{"keys", json::array({jwk})}}.dump();
    } else {
      body = _tokenAnswer;
    }
    // As the HTTP client does: nothing past the request's cap.
    if (request.maxBodyBytes && body.size() > request.maxBodyBytes)
      throw HttpLimitError(63, "response body exceeds the limit of " + std::to_string(request.maxBodyBytes) + " bytes");
    response.body = bodyFromText(body);
    return response;
  }
  void close() override {}

 private:
  std::string _tokenAnswer;
};

/// The token-endpoint hook of a DPoP-bound login, without the proof.
class DpopRequired final : public TokenRequestHook {
 public:
  void beforeSend(const TokenRequestInfo&, HttpHeaders&) override {}
  std::optional<std::string> requiredTokenType() const override { return std::string("DPoP"); }
};

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

std::vector<std::string> parts(std::string_view data, std::size_t count) {
  std::vector<std::string> out;
  while (out.size() + 1 < count) {
    const auto at = data.find('\x1e');
    if (at == std::string_view::npos) break;
    out.emplace_back(data.substr(0, at));
    data.remove_prefix(at + 1);
  }
  out.emplace_back(data);
  out.resize(count);
  return out;
}

void replaceAll(std::string& text, std::string_view from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

std::string storedEntry(const std::string& claims, std::uint8_t expiry) {
  static const char* expiries[] = {"1800003600", "1799999000", "0", "-1", "7258118401", "9223372036854775807",
                                   "1e300", "\"soon\""};
  return std::string(R"({"issuer":")") + kIssuer + R"(","access_token":"at-0","token_type":"DPoP",)" +
         R"("refresh_token":"rt-0","id_token":")" + unsignedToken(claims) + R"(","expires_at":)" +
         expiries[expiry % 8] + R"(,"nonce":"n0nce"})";
}

void checkRefreshed(const OidcUser& user, OidcTokenStore& store) {
  const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(kNow));
  if (asciiToLower(user.tokenType) != "dpop") fault("a refresh took a token that is not a DPoP token");
  if (user.expiresAt > now + kMaxTokenLifetime) fault("a refreshed token expires past the longest lifetime");
  if (user.expiresAt < std::chrono::system_clock::time_point()) fault("a refreshed token expires before 1970");
  const auto stored = store.loadTokens();
  if (!stored) fault("refreshed tokens were not stored");
  if (stored->accessToken != user.accessToken || stored->idToken != user.idToken)
    fault("the stored tokens differ from the refreshed ones");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto input = parts(std::string_view(reinterpret_cast<const char*>(data), size), 4);
  const std::string& flags = input[0];
  const bool rawEntry = !flags.empty() && (flags[0] & 1);
  const auto expiry = static_cast<std::uint8_t>(flags.size() > 1 ? flags[1] : 0);

  std::string answer = input[3];
  replaceAll(answer, "$ID", signedToken(input[2]));
  replaceAll(answer, "$AT", unsignedToken(input[2]));

  auto secure = std::make_shared<MemorySecureStore>();
  secure->write("_gatekeep_oidc.tokens", rawEntry ? input[1] : storedEntry(input[1], expiry));
  auto store = std::make_shared<OidcTokenStore>(secure);

  OidcClientConfig config;
  config.clientId = kClientId;
  config.redirectUri = "http://localhost:9/redirect.html";
  OidcClientServices services;
  services.http = std::make_shared<FuzzProvider>(answer);
  services.tokenStore = store;
  services.openUrl = [](const std::string&) { return false; };
  services.tokenHook = std::make_shared<DpopRequired>();
  services.now = [] { return std::chrono::system_clock::time_point(std::chrono::seconds(kNow)); };

  OidcClient client(config, kIssuer, services);
  client.init();
  // A stored token near its expiry is refreshed here already.
  if (const auto user = client.currentUser()) (void)user->subject();
  try {
    if (const auto refreshed = client.refresh()) checkRefreshed(*refreshed, *store);
  } catch (const OidcException&) {
  }
  if (const auto user = client.currentUser()) (void)user->subject();
  return 0;
}
