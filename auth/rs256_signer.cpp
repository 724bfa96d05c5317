#include "auth/rs256_signer.h"

#include <map>
#include <mutex>

#include "platform/crypto/base64.h"
#include "platform/crypto/digest.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/rsa.h"

namespace nightdial {
namespace {

struct KeyCache {
  std::mutex mutex;
  std::map<std::string, RsaPrivateKey> keys;
};

KeyCache& cache() {
  static KeyCache c;
  return c;
}

std::string cacheKey(std::string_view pem) { return toHex(sha256(asBytes(pem))); }

RsaPrivateKey parsedKey(std::string_view pem) {
  const std::string id = cacheKey(pem);
  auto& c = cache();
  {
    std::lock_guard lock(c.mutex);
    if (auto it = c.keys.find(id); it != c.keys.end()) return it->second;
  }
  // Parsed outside the lock; two threads that race on a new key both parse
  // it and the first one stored wins.
  RsaPrivateKey key = RsaPrivateKey::fromPem(pem);
  std::lock_guard lock(c.mutex);
  return c.keys.try_emplace(id, key).first->second;
}

}  // namespace

std::string signRs256(std::string_view signingInput, std::string_view privatePem) {
  return base64UrlEncode(parsedKey(privatePem).signRs256(asBytes(signingInput)));
}

void forgetRs256Key(std::string_view privatePem) {
  const std::string id = cacheKey(privatePem);
  auto& c = cache();
  std::lock_guard lock(c.mutex);
  c.keys.erase(id);
}

}  // namespace nightdial
