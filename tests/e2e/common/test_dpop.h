#pragma once

#include <string>

#include "platform/crypto/rsa.h"

namespace nightdial::e2e {

/// An RSA-2048 DPoP key for the end-to-end tests and the proofs made with it
/// (RFC 9449): header "alg" RS256, "typ" dpop+jwt and the public JWK with
/// "alg"; claims "htu" (the URL without query and fragment), "htm", "jti",
/// "iat" and, with an access token, "ath".
class TestDpopKey {
 public:
  TestDpopKey();

  std::string proof(const std::string& method, const std::string& url, const std::string& accessToken = "") const;
  /// The private key's PEM, for the check that no log line holds it.
  const SecureBuffer& privatePem() const { return _pair.privatePem; }

 private:
  RsaKeyPair _pair;
  RsaPrivateKey _key;
  std::string _headerPart;
};

/// Appends `secret` to the file named by NIGHTDIAL_E2E_SECRETS_FILE (one
/// per line), which the log check greps the captured log for. A PEM is
/// recorded line by line (its base64 body lines).
void recordSecret(std::string_view secret);

}  // namespace nightdial::e2e
