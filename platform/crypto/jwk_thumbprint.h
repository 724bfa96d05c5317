#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace nightdial {

/// The RFC 7638 thumbprint of a public JWK: base64url (no padding) of the
/// SHA-256 of its required members ("e", "kty", "n" for RSA; "crv", "kty",
/// "x", "y" for EC; "crv", "kty", "x" for OKP) as compact JSON in that
/// order. It is what a DPoP-bound token names in "cnf"."jkt". Other members
/// ("alg", "kid") do not change it. A JWK without a required member is a
/// CryptoError.
std::string jwkThumbprint(const nlohmann::ordered_json& jwk);

}  // namespace nightdial
