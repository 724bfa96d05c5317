#pragma once

#include <openssl/evp.h>

#include "platform/crypto/bytes.h"

namespace nightdial::ossl {

/// The SHA-256 signature of `data` with `key`, in OpenSSL's own encoding
/// (PKCS#1 v1.5 for RSA, DER for ECDSA). Throws CryptoError on failure.
Bytes signSha256(EVP_PKEY* key, ByteView data);

/// Whether `signature` (in OpenSSL's encoding) is a SHA-256 signature of
/// `data` by `key`. A bad signature answers false and leaves no error queued.
bool verifySha256(EVP_PKEY* key, ByteView data, ByteView signature);

}  // namespace nightdial::ossl
