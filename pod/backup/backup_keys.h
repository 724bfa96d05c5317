#pragma once

#include <string>
#include <string_view>

#include "platform/crypto/bytes.h"
#include "platform/crypto/secure_buffer.h"

namespace nightdial {

/// The 32-byte AES key of a backup's payload: PBKDF2-HMAC-SHA-256 of the
/// encryption label followed by the security key, with the header's salt.
/// Slow by design (150,000 iterations): call it off the UI thread.
SecureBuffer backupEncryptionKey(std::string_view securityKey, ByteView salt);

/// Base64 of the 32-byte fingerprint of a security key: the same derivation
/// with the fingerprint label.
std::string backupKeyFingerprint(std::string_view securityKey, ByteView salt);

}  // namespace nightdial
