#pragma once

#include <cstddef>
#include <string>

namespace nightdial {

/// A PKCE pair (RFC 7636) with the S256 method.
struct PkcePair {
  /// 43 characters of base64url from 32 random bytes; sent only with the
  /// code exchange.
  std::string verifier;
  /// base64url(SHA-256(verifier)) without padding; sent with the
  /// authorization request.
  std::string challenge;
};

/// A fresh PKCE pair.
PkcePair newPkcePair();

/// The S256 challenge of a verifier.
std::string pkceChallenge(const std::string& verifier);

/// A fresh unguessable value for "state" and "nonce": base64url of `bytes`
/// random bytes.
std::string randomUrlToken(std::size_t bytes = 32);

}  // namespace nightdial
