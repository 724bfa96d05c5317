#pragma once

#include <cstddef>
#include <string>

#include "platform/crypto/bytes.h"
#include "platform/crypto/secure_buffer.h"

namespace nightdial {

/// `count` bytes from OpenSSL's cryptographically secure generator (salts,
/// IVs). Throws CryptoError when the generator cannot deliver.
Bytes randomBytes(std::size_t count);

/// The same for key material (individual keys), held in a SecureBuffer.
SecureBuffer randomKey(std::size_t count);

/// A new random (version 4) UUID in its 36-character lower-case text form,
/// e.g. "3f2b8c1e-9a4d-4e7b-8c2f-1a2b3c4d5e6f".
std::string randomUuidV4();

}  // namespace nightdial
