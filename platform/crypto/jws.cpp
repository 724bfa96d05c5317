/*
 * Dispatches a JWS signature check to the RSA or EC key class by algorithm name. An algorithm
 * added to one function must be added to the other.
 */
#include "platform/crypto/jws.h"

#include <string>

#include "platform/crypto/crypto_error.h"
#include "platform/crypto/ec.h"
#include "platform/crypto/rsa.h"

namespace nightdial {

bool isSupportedJwsAlgorithm(std::string_view alg) { return alg == "RS256" || alg == "ES256"; }

bool verifyJwsSignature(std::string_view alg, const nlohmann::json& jwk, std::string_view signingInput,
                        ByteView signature) {
  // The algorithm picks the key class, and fromJwk then rejects a JWK of another key type.
  if (alg == "RS256") return RsaPublicKey::fromJwk(jwk).verifyRs256(asBytes(signingInput), signature);
  if (alg == "ES256") return EcP256PublicKey::fromJwk(jwk).verifyEs256(asBytes(signingInput), signature);
  throw CryptoError("verifyJwsSignature", "the algorithm \"" + std::string(alg) + "\" is not supported");
}

}  // namespace nightdial
