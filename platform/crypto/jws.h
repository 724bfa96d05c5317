#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/crypto/bytes.h"

namespace nightdial {

/// Whether a JWS signature algorithm is one `verifyJwsSignature` checks:
/// "RS256" and "ES256".
bool isSupportedJwsAlgorithm(std::string_view alg);

/// Checks the signature of a compact JWS (its "header.payload" signing
/// input and the decoded signature) under a public JWK: RS256 needs an RSA
/// key, ES256 an EC P-256 key. Answers false for a signature that does not
/// verify; a JWK that does not fit the algorithm, or an algorithm other than
/// the two above ("none" included), is a CryptoError.
///
/// OpenSSL's EVP does the work: the JWK is turned into a key and the
/// signature checked; no JOSE library is needed for two algorithms.
bool verifyJwsSignature(std::string_view alg, const nlohmann::json& jwk, std::string_view signingInput,
                        ByteView signature);

}  // namespace nightdial
