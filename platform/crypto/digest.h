#pragma once

#include "platform/crypto/bytes.h"

namespace nightdial {

/// SHA-224 of the bytes (28 bytes).
Bytes sha224(ByteView data);

/// SHA-256 of the bytes (32 bytes).
Bytes sha256(ByteView data);

/// HMAC with SHA-256 of `data` under `key` (32 bytes).
Bytes hmacSha256(ByteView key, ByteView data);

}  // namespace nightdial
