#pragma once

#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/crypto/bytes.h"

struct evp_pkey_st;

namespace nightdial {

/// An EC public key on the NIST P-256 curve, as OpenID providers publish
/// them in their JWKS to sign ID tokens with ES256.
class EcP256PublicKey {
 public:
  /// Builds the key from an EC JSON Web Key (RFC 7518 section 6.2): "kty"
  /// "EC", "crv" "P-256" and the 32-byte base64url coordinates "x" and "y".
  /// A JWK of another shape, or a point not on the curve, is a CryptoError.
  static EcP256PublicKey fromJwk(const nlohmann::json& jwk);

  /// Whether `signature` is a valid ES256 signature of `data`: ECDSA with
  /// SHA-256, the signature in the JOSE form of r and s as 32 bytes each.
  /// A signature of any other length is simply not valid.
  bool verifyEs256(ByteView data, ByteView signature) const;

 private:
  explicit EcP256PublicKey(std::shared_ptr<evp_pkey_st> key) : _key(std::move(key)) {}
  std::shared_ptr<evp_pkey_st> _key;
};

/// An EC P-256 private key (for signing ES256 JWTs, e.g. by a test's own
/// OpenID provider). Copies share the key.
class EcP256PrivateKey {
 public:
  static EcP256PrivateKey generate();

  /// ES256 over the bytes: r and s as 32 bytes each (64 bytes).
  Bytes signEs256(ByteView data) const;
  /// The public half as a JWK: "kty", "crv", "x", "y" in this order.
  nlohmann::ordered_json publicJwk() const;

 private:
  explicit EcP256PrivateKey(std::shared_ptr<evp_pkey_st> key) : _key(std::move(key)) {}
  std::shared_ptr<evp_pkey_st> _key;
};

}  // namespace nightdial
