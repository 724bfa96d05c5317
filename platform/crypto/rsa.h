#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/crypto/bytes.h"
#include "platform/crypto/secure_buffer.h"

struct evp_pkey_st;

namespace nightdial {

/// A new RSA key pair as PEM texts: the public key as SubjectPublicKeyInfo
/// ("PUBLIC KEY"), the private key as PKCS#8 ("PRIVATE KEY").
struct RsaKeyPair {
  std::string publicPem;
  SecureBuffer privatePem;
};

/// The two PEM forms a public key is written in.
enum class PublicPemFormat {
  spki,   ///< "-----BEGIN PUBLIC KEY-----" (X.509 SubjectPublicKeyInfo)
  pkcs1,  ///< "-----BEGIN RSA PUBLIC KEY-----"
};

/// Generates an RSA key pair (2048 bits unless asked otherwise; e = 65537).
/// Takes a noticeable fraction of a second: call it off the UI thread.
RsaKeyPair generateRsaKeyPair(unsigned bits = 2048);

/// A parsed RSA private key. Parsing is the costly step, so callers that sign
/// often keep one. Copies share the key; it is freed (and wiped by OpenSSL)
/// with the last copy. Safe to use from several threads at once.
class RsaPrivateKey {
 public:
  /// Parses a PKCS#1 ("RSA PRIVATE KEY") or PKCS#8 ("PRIVATE KEY") PEM.
  /// Encrypted PEMs are refused, never prompted for.
  static RsaPrivateKey fromPem(std::string_view pem);

  /// RSASSA-PKCS1-v1_5 with SHA-256 (JOSE "RS256") over the bytes.
  Bytes signRs256(ByteView data) const;
  /// RSA PKCS#1 v1.5 decryption.
  SecureBuffer decryptPkcs1(ByteView ciphertext) const;
  /// The public half in the given PEM form.
  std::string publicPem(PublicPemFormat format = PublicPemFormat::spki) const;
  /// The size of the modulus in bits.
  int bits() const;

 private:
  explicit RsaPrivateKey(std::shared_ptr<evp_pkey_st> key) : _key(std::move(key)) {}
  std::shared_ptr<evp_pkey_st> _key;
};

/// A parsed RSA public key.
class RsaPublicKey {
 public:
  /// Parses a public key PEM, PKCS#1 ("RSA PUBLIC KEY") or SubjectPublicKeyInfo
  /// ("PUBLIC KEY"), or takes the public half of a private key PEM (PKCS#1 or
  /// PKCS#8).
  static RsaPublicKey fromPem(std::string_view pem);
  /// Builds the key from an RSA JSON Web Key (RFC 7517): "kty" "RSA" and the
  /// base64url texts "n" and "e"; other members are ignored.
  static RsaPublicKey fromJwk(const nlohmann::json& jwk);
  static RsaPublicKey fromJwk(const nlohmann::ordered_json& jwk);

  /// Whether `signature` is a valid RS256 signature of `data`.
  bool verifyRs256(ByteView data, ByteView signature) const;
  /// RSA PKCS#1 v1.5 encryption (at most 245 bytes with a 2048-bit key).
  Bytes encryptPkcs1(ByteView plaintext) const;
  /// The key as a JSON Web Key with the members "kty", "n", "e" in this order.
  nlohmann::ordered_json toJwk() const;
  /// The key as PEM.
  std::string toPem(PublicPemFormat format = PublicPemFormat::spki) const;

 private:
  explicit RsaPublicKey(std::shared_ptr<evp_pkey_st> key) : _key(std::move(key)) {}
  std::shared_ptr<evp_pkey_st> _key;
};

/// The public JWK ("kty", "n", "e") of a PEM key in any of the forms
/// RsaPublicKey::fromPem takes.
nlohmann::ordered_json rsaPemToJwk(std::string_view pem);

/// The PEM of an RSA public JWK.
std::string rsaJwkToPem(const nlohmann::ordered_json& jwk, PublicPemFormat format = PublicPemFormat::spki);

}  // namespace nightdial
