/*
 * Keeps the process's one DPoP key pair in a mutex-guarded slot that generating, restoring,
 * reading and dropping share. A new or restored pair is wrapped with its public JWK in an
 * immutable manager. Callers get a shared pointer, so a manager already handed out stays usable
 * after the slot is replaced or emptied. When a private key leaves the slot, the signer is told to
 * forget it under the same lock.
 */
#include "auth/dpop_key_manager.h"

#include <mutex>

#include "auth/rs256_signer.h"
#include "platform/crypto/rsa.h"
#include "platform/log.h"

namespace nightdial {
namespace {

const Logger& log() {
  static const Logger logger("gatekeep.DpopKeyManager");
  return logger;
}

struct Slot {
  std::mutex mutex;
  std::shared_ptr<const DpopKeyManager> instance;
};

// The local static is built on the first call, so the slot is ready however early another file's
// static code asks for it.
Slot& slot() {
  static Slot s;
  return s;
}

nlohmann::ordered_json jwkWithAlg(std::string_view publicPem) {
  nlohmann::ordered_json jwk = rsaPemToJwk(publicPem);
  jwk["alg"] = "RS256";
  return jwk;
}

}  // namespace

DpopKeyManager::DpopKeyManager(DpopKeyPair keyPair, nlohmann::ordered_json publicJwk)
    : _keyPair(std::move(keyPair)), _publicJwk(std::move(publicJwk)) {}

std::shared_ptr<const DpopKeyManager> DpopKeyManager::getInstance() {
  auto& s = slot();
  // Held while generating, so two first callers do not make two key pairs.
  std::lock_guard lock(s.mutex);
  if (s.instance) return s.instance;
  log().fine("Generating RSA-2048 key pair for DPoP");
  RsaKeyPair pair = generateRsaKeyPair(2048);
  nlohmann::ordered_json jwk = jwkWithAlg(pair.publicPem);
  s.instance = std::make_shared<const DpopKeyManager>(
      DpopKeyPair{std::move(pair.publicPem), std::move(pair.privatePem)}, std::move(jwk));
  return s.instance;
}

std::shared_ptr<const DpopKeyManager> DpopKeyManager::restoreFromPem(std::string_view privatePem,
                                                                     std::string_view publicPem) {
  // Built before the slot is touched: a public PEM that does not parse throws here and leaves the
  // current instance in place.
  auto manager = std::make_shared<const DpopKeyManager>(
      DpopKeyPair{std::string(publicPem), SecureBuffer::fromText(privatePem)}, jwkWithAlg(publicPem));
  auto& s = slot();
  std::lock_guard lock(s.mutex);
  // Restoring the private key already in the slot skips the forgetting, since that key stays in
  // use.
  if (s.instance && s.instance->keyPair().privatePem.text() != privatePem)
    forgetRs256Key(s.instance->keyPair().privatePem.text());
  s.instance = manager;
  return manager;
}

void DpopKeyManager::dropInstance() {
  auto& s = slot();
  std::lock_guard lock(s.mutex);
  if (s.instance) forgetRs256Key(s.instance->keyPair().privatePem.text());
  s.instance.reset();
}

std::shared_ptr<const DpopKeyManager> DpopKeyManager::currentInstance() {
  auto& s = slot();
  std::lock_guard lock(s.mutex);
  return s.instance;
}

}  // namespace nightdial
