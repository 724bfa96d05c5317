/*
 * Makes the login's random values and the PKCE challenge, which is hashed from the verifier's
 * base64url text, not from the 32 bytes behind it.
 */
#include "auth/oidc/pkce.h"

#include "platform/crypto/base64.h"
#include "platform/crypto/digest.h"
#include "platform/crypto/random.h"

namespace nightdial {

std::string randomUrlToken(std::size_t bytes) { return base64UrlEncode(randomBytes(bytes)); }

std::string pkceChallenge(const std::string& verifier) { return base64UrlEncode(sha256(asBytes(verifier))); }

PkcePair newPkcePair() {
  PkcePair pair;
  pair.verifier = randomUrlToken(32);
  pair.challenge = pkceChallenge(pair.verifier);
  return pair;
}

}  // namespace nightdial
