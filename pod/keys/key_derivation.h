#pragma once

#include <string>
#include <string_view>

#include "platform/crypto/bytes.h"
#include "platform/crypto/secure_buffer.h"

namespace nightdial {

/// What a security key and a salt give in the version 2 scheme.
struct DerivedKeys {
  /// The 32-byte master key; never stored.
  SecureBuffer masterKey;
  /// Base64 of the 32-byte verification output, as the key file's "encKey".
  std::string verificationKey;
};

/// Argon2id (4 lanes, 10000 KiB, 1 pass, 32 bytes) of the security key's
/// bytes with the salt, then HKDF-SHA-256 of that output with the same salt,
/// once with each label of key_derivation_labels.h. Slow (Argon2id): call it
/// off the UI thread.
DerivedKeys deriveKeys(ByteView securityKey, ByteView salt);

}  // namespace nightdial
