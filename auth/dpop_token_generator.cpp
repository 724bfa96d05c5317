/*
 * Makes DPoP proofs as compact JWTs. Both public generators go through one helper, which builds
 * the signing input from the key manager's public JWK, signs it with the matching private key and
 * joins the two with a dot. The token-endpoint variant passes an empty access token, and that is
 * what leaves out "ath". Nothing is kept between calls, so each proof gets its own "jti" and issue
 * time.
 */
#include "auth/dpop_token_generator.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "auth/rs256_signer.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/digest.h"
#include "platform/crypto/random.h"
#include "platform/log.h"
#include "platform/url.h"

namespace nightdial {
namespace {

const Logger& log() {
  static const Logger logger("gatekeep.DpopTokenGenerator");
  return logger;
}

std::string encodeSegment(const nlohmann::ordered_json& object) { return base64UrlEncode(asBytes(object.dump())); }

// Whole seconds since the epoch, rounded from the milliseconds to the
// nearest second with halves away from zero.
long long epochSeconds(ServerClock::TimePoint at) {
  // 1499 ms gives 1999 / 1000 = 1 and 1500 ms gives 2000 / 1000 = 2. Integer division cuts toward
  // zero, so a negative time is negated first: -1500 ms gives -2.
  const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
  return ms >= 0 ? (ms + 500) / 1000 : -((-ms + 500) / 1000);
}

std::string proof(const std::string& accessToken, const std::string& url, const std::string& method,
                  const DpopKeyManager& keyManager, const ServerClock& clock) {
  // Stands outside the try block, so an error in building the input keeps its own message and only
  // a signing failure is reworded.
  const std::string input = DpopTokenGenerator::signingInput(accessToken, url, method, keyManager.publicJwk(), clock);
  try {
    return input + "." + signRs256(input, keyManager.keyPair().privatePem.text());
  } catch (const CryptoError& e) {
    throw DpopProofException(std::string("Cannot sign the DPoP proof: ") + e.what());
  }
}

}  // namespace

std::string DpopTokenGenerator::htu(const std::string& url) {
  // The same normal form the Pod client sends (the path percent-encoded),
  // so that the proof names exactly the URL of the request.
  const auto parsed = Url::parse(url);
  if (!parsed) throw DpopProofException("Not a URL a DPoP proof can name: " + url);
  return parsed->withoutQueryAndFragment();
}

std::string DpopTokenGenerator::ath(std::string_view accessToken) {
  return base64UrlEncode(sha256(asBytes(accessToken)));
}

std::string DpopTokenGenerator::signingInput(const std::string& accessToken, const std::string& url,
                                             const std::string& method, const nlohmann::ordered_json& publicJwk,
                                             const ServerClock& clock) {
  log().fine("Generating DPoP proof: " + method + " " + url);
  // A JWK that is not an object ends up at end() too, and so fails with the same error as one
  // whose "e" is missing.
  const auto e = publicJwk.is_object() ? publicJwk.find("e") : publicJwk.end();
  if (e == publicJwk.end() || !e->is_string())
    throw DpopProofException("The DPoP public key's \"e\" member is not a string");

  nlohmann::ordered_json header;
  // The ordered JSON type writes members as they are inserted, so the order of these statements is
  // the order in the token.
  header["alg"] = "RS256";
  header["typ"] = "dpop+jwt";
  header["jwk"] = publicJwk;

  std::string htm = method;
  // The lambda takes an unsigned char because toupper is undefined for negative values other than
  // EOF. "get" becomes "GET".
  std::transform(htm.begin(), htm.end(), htm.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  nlohmann::ordered_json claims;
  claims["htu"] = htu(url);
  claims["htm"] = htm;
  claims["jti"] = randomUuidV4();
  // The time comes from the clock passed in, not straight from the system clock.
  claims["iat"] = epochSeconds(clock.now());
  if (!accessToken.empty()) claims["ath"] = ath(accessToken);

  return encodeSegment(header) + "." + encodeSegment(claims);
}

std::string DpopTokenGenerator::generateForTokenEndpoint(const DpopKeyManager& keyManager,
                                                         const std::string& tokenEndpointUrl,
                                                         const ServerClock& clock) {
  log().fine("Generating DPoP token-endpoint proof for: " + tokenEndpointUrl);
  return proof("", tokenEndpointUrl, "POST", keyManager, clock);
}

std::string DpopTokenGenerator::generateForRequest(const std::string& accessToken, const std::string& url,
                                                   const std::string& httpMethod, const DpopKeyManager& keyManager,
                                                   const ServerClock& clock) {
  return proof(accessToken, url, httpMethod, keyManager, clock);
}

}  // namespace nightdial
