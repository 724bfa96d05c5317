#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/crypto/secure_buffer.h"

namespace nightdial {

/// The RSA key pair that DPoP proofs are signed with, as PEM texts.
struct DpopKeyPair {
  std::string publicPem;
  SecureBuffer privatePem;
};

/// The app's DPoP key: an RSA-2048 pair and its public JWK. There is at most
/// one process-wide instance; it is made at the first login, saved with the
/// session, restored from it at the next start and dropped at logout.
/// Instances are immutable and shared; the process-wide slot is guarded, so
/// any thread may ask for it.
class DpopKeyManager {
 public:
  /// The process-wide key manager, generating a new key pair when there is
  /// none (which takes a noticeable fraction of a second).
  static std::shared_ptr<const DpopKeyManager> getInstance();

  /// Builds a key manager from stored PEMs and makes it the process-wide
  /// instance. The public PEM must parse (else CryptoError); the private PEM
  /// is parsed when the first proof is signed.
  static std::shared_ptr<const DpopKeyManager> restoreFromPem(std::string_view privatePem, std::string_view publicPem);

  /// Drops the process-wide instance (logout, a failed session restore): the
  /// next getInstance generates a new pair.
  static void dropInstance();

  /// The process-wide instance, or nullptr; never generates.
  static std::shared_ptr<const DpopKeyManager> currentInstance();

  const DpopKeyPair& keyPair() const { return _keyPair; }

  /// The public key as a JSON Web Key: "kty", "n", "e" and then "alg":
  /// "RS256", which the Solid server demands of RSA proof keys.
  const nlohmann::ordered_json& publicJwk() const { return _publicJwk; }

  DpopKeyManager(DpopKeyPair keyPair, nlohmann::ordered_json publicJwk);

 private:
  DpopKeyPair _keyPair;
  nlohmann::ordered_json _publicJwk;
};

}  // namespace nightdial
