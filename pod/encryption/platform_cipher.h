#pragma once

#include "pod/encryption/enc_ttl.h"

namespace nightdial {

/// The ContentCipher of the platform's crypto module: AES-256 in counter
/// mode with PKCS#7 padding, and OpenSSL's secure random generator.
ContentCipher platformContentCipher();

}  // namespace nightdial
