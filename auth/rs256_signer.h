#pragma once

#include <string>
#include <string_view>

namespace nightdial {

/// Signs the UTF-8 bytes of `signingInput` with RS256 under the private key
/// in `privatePem` (PKCS#1 or PKCS#8) and answers the signature as base64url
/// without padding. Parsing the key is the costly step, so parsed keys are
/// kept for the life of the process, keyed by their PEM text (through its
/// SHA-256, so the cache holds no copy of the PEM). A PEM that cannot be
/// parsed is a CryptoError. Safe to call from several threads.
std::string signRs256(std::string_view signingInput, std::string_view privatePem);

/// Drops the parsed key of `privatePem` from the cache, so a key that was
/// given up (at logout) does not stay in memory.
void forgetRs256Key(std::string_view privatePem);

}  // namespace nightdial
