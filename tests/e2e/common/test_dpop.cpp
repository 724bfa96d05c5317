#include "tests/e2e/common/test_dpop.h"

#include <chrono>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/crypto/base64.h"
#include "platform/crypto/digest.h"
#include "platform/crypto/random.h"

namespace nightdial::e2e {
namespace {

std::string encodeJson(const nlohmann::ordered_json& json) { return base64UrlEncode(asBytes(json.dump())); }

}  // namespace

TestDpopKey::TestDpopKey() : _pair(generateRsaKeyPair()), _key(RsaPrivateKey::fromPem(_pair.privatePem.text())) {
  nlohmann::ordered_json jwk = rsaPemToJwk(_pair.publicPem);
  jwk["alg"] = "RS256";
  _headerPart = encodeJson({{"alg", "RS256"}, {"typ", "dpop+jwt"}, {"jwk", jwk}});
  recordSecret(_pair.privatePem.text());
}

std::string TestDpopKey::proof(const std::string& method, const std::string& url,
                               const std::string& accessToken) const {
  nlohmann::ordered_json claims;
  claims["htu"] = url.substr(0, url.find_first_of("?#"));
  claims["htm"] = method;
  claims["jti"] = randomUuidV4();
  claims["iat"] =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  if (!accessToken.empty()) claims["ath"] = base64UrlEncode(sha256(asBytes(accessToken)));
  const std::string signingInput = _headerPart + "." + encodeJson(claims);
  return signingInput + "." + base64UrlEncode(_key.signRs256(asBytes(signingInput)));
}

void recordSecret(std::string_view secret) {
  const char* file = std::getenv("NIGHTDIAL_E2E_SECRETS_FILE");
  if (!file || !*file) return;
  std::ofstream out(file, std::ios::app);
  std::string_view rest = secret;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    if (!line.empty() && !line.starts_with("-----")) out << line << '\n';
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
}

}  // namespace nightdial::e2e
