/*
 * Holds an RSA key pair for signing DPoP proofs and writes test secrets to a file for a later log
 * check. The constructor records its private key there too, and proof() picks the generator that
 * suits the request.
 */
#include "tests/e2e/common/test_dpop.h"

#include <cstdlib>
#include <fstream>

#include "auth/dpop_token_generator.h"
#include "platform/crypto/rsa.h"

namespace nightdial::e2e {

TestDpopKey::TestDpopKey() {
  RsaKeyPair pair = generateRsaKeyPair();
  // Must come before the private key is moved into the key manager below.
  recordSecret(pair.privatePem.text());
  nlohmann::ordered_json jwk = rsaPemToJwk(pair.publicPem);
  jwk["alg"] = "RS256";
  _keys = std::make_shared<const DpopKeyManager>(DpopKeyPair{pair.publicPem, std::move(pair.privatePem)},
                                                 std::move(jwk));
}

std::string TestDpopKey::proof(const std::string& method, const std::string& url,
                               const std::string& accessToken) const {
  // Only a POST without a token counts as a token request; a GET without one still gets a request
  // proof.
  if (accessToken.empty() && method == "POST") return DpopTokenGenerator::generateForTokenEndpoint(*_keys, url);
  return DpopTokenGenerator::generateForRequest(accessToken, url, method, *_keys);
}

void recordSecret(std::string_view secret) {
  const char* file = std::getenv("NIGHTDIAL_E2E_SECRETS_FILE");
  if (!file || !*file) return;
  std::ofstream out(file, std::ios::app);
  std::string_view rest = secret;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    // Blank lines and the PEM's BEGIN and END lines are skipped, as they are not secret.
    if (!line.empty() && !line.starts_with("-----")) out << line << '\n';
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
}

}  // namespace nightdial::e2e
