#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/crypto/bytes.h"
#include "platform/crypto/rsa.h"
#include "platform/crypto/secure_buffer.h"

namespace nightdial {

/// The user's private key as held in memory: the ciphertext and IV from the
/// key file (Base64) and, once needed, the decrypted PEM.
struct PrvKeyRecord {
  std::string encryptedB64;
  std::string ivB64;
  /// The PEM text; empty until first decrypted, wiped when the security key
  /// is forgotten.
  SecureBuffer decrypted;
};

/// What the key file (enc-keys.ttl) holds.
struct EncKeyFile {
  PrvKeyRecord record;
  /// The key-derivation salt (Base64); absent in version 1 files.
  std::optional<std::string> saltB64;
  /// "encKey": Base64 (version 2) or 32 hexadecimal characters (version 1).
  std::string verificationKey;
  /// "keyVersion", 1 when absent.
  int version = 1;
  /// The entity tag the file was read with (none when the server gave
  /// none, or when it was not read but written).
  std::optional<std::string> etag;
};

/// The length of salts and IVs.
inline constexpr std::size_t saltLength = 16;
inline constexpr std::size_t ivLength = 16;

/// 16 bytes from the secure random generator.
Bytes generateSalt();
Bytes genRandIV();

/// A new RSA-2048 key pair as PEM texts (SubjectPublicKeyInfo and PKCS#8).
RsaKeyPair genRandRSAKeyPair();

/// AES-256-CBC with PKCS#7 of the private key PEM; answers Base64.
std::string encryptPrivateKey(ByteView privateKeyPem, ByteView masterKey, ByteView iv);
/// The reverse; a wrong key or IV is a CryptoError (the padding does not
/// check out, as a rule).
SecureBuffer decryptPrivateKey(std::string_view encryptedB64, ByteView masterKey, ByteView iv);

/// GETs and reads the key file at `url`. Throws the REST client's errors,
/// "Invalid content in file: \"URL\"" when the file has no subject of its
/// own URL or lacks a value it needs, and "ERROR: Duplicated verification
/// key" when "encKey" has more than one value.
EncKeyFile readEncKeyFile(const std::string& url);

/// The Turtle of the key file: title, "encKey", "iv", "prvKey", "salt" and
/// "keyVersion" "2", under `fileUrl`.
std::string genEncKeyTTLStr(const std::string& fileUrl, const std::string& verificationKey,
                            const PrvKeyRecord& record, const std::string& saltB64);
/// The Turtle of the public key file: title and "pubKey" under `fileUrl`.
std::string genPubKeyTTLStr(const std::string& fileUrl, const std::string& publicKeyBody);

/// Whether two texts are equal, in time that depends only on their lengths.
bool constantTimeEquals(std::string_view a, std::string_view b);

/// Version 1: whether the legacy verification key of `securityKey` is
/// `verificationKey` (compared in constant time).
bool verifySecurityKey(ByteView securityKey, std::string_view verificationKey);
/// Version 1 master key: the first 32 characters of the lower-case hex
/// SHA-256 of the key, taken as 32 ASCII bytes.
SecureBuffer genLegacyMasterKey(ByteView securityKey);
/// Version 1 verification key: the first 32 characters of the lower-case
/// hex SHA-224 of the key.
std::string genLegacyVerificationKey(ByteView securityKey);

/// The Base64 body of a public key PEM: the armour lines removed, the other
/// lines joined without separators.
std::string trimPubKeyStr(std::string_view pem);

}  // namespace nightdial
