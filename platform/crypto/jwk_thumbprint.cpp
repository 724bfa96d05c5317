/*
 * Reduces a JWK to the members its key type requires, writes them as canonical JSON and returns
 * the base64url SHA-256 of that text. Two JWKs of one key thus agree whatever their member order
 * or extras.
 */
#include "platform/crypto/jwk_thumbprint.h"

#include <vector>

#include "platform/crypto/base64.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/digest.h"

namespace nightdial {

std::string jwkThumbprint(const nlohmann::ordered_json& jwk) {
  const auto kty = jwk.is_object() ? jwk.find("kty") : jwk.end();
  if (kty == jwk.end() || !kty->is_string()) throw CryptoError("jwkThumbprint", "the JWK has no \"kty\"");
  const std::string type = kty->get<std::string>();
  std::vector<const char*> members;
  // Each list is already sorted by name and must stay so, because the loop below copies in list
  // order and a different order would change the hash.
  if (type == "RSA") members = {"e", "kty", "n"};
  else if (type == "EC") members = {"crv", "kty", "x", "y"};
  else if (type == "OKP") members = {"crv", "kty", "x"};
  else if (type == "oct") members = {"k", "kty"};
  else throw CryptoError("jwkThumbprint", "unknown key type \"" + type + "\"");

  // Members are inserted in lexicographic order, which ordered_json keeps, so
  // dump() gives exactly the canonical form (no blanks, RFC 8259 escaping).
  nlohmann::ordered_json canonical = nlohmann::ordered_json::object();
  for (const char* name : members) {
    const auto it = jwk.find(name);
    // A number or null is refused here, since it would be hashed as different JSON text.
    if (it == jwk.end() || !it->is_string())
      throw CryptoError("jwkThumbprint", std::string("the JWK's \"") + name + "\" is missing or not a string");
    canonical[name] = *it;
  }
  return base64UrlEncode(sha256(asBytes(canonical.dump())));
}

}  // namespace nightdial
