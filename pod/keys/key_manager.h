#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/crypto/bytes.h"
#include "platform/crypto/secure_buffer.h"
#include "pod/keys/individual_key_manager.h"
#include "pod/keys/key_operations.h"
#include "pod/keys/shared_key_manager.h"

namespace nightdial {

class SecureStore;

/// The user's keys for the whole process: the security key (from the secure
/// store or typed), the master key derived from it and verified against the
/// Pod's key file, the key file's contents, the private key, and the
/// individual and shared key tables. The master key is never stored; the
/// security key only in the secure store. Every secret sits in a
/// SecureBuffer and is wiped when dropped.
///
/// Calls block (network, keyring, Argon2id) and are made off the UI thread.
/// Thread-safe: the state is guarded; two overlapping first uses may both
/// derive the master key, and the results are equal.
class KeyManager {
 public:
  /// The process-wide key state.
  static KeyManager& instance();

  /// Where the security key is kept on the device (the login side installs
  /// the keyring at start). Until one is installed, reads answer no key and
  /// writes fail.
  void setSecureStore(std::shared_ptr<SecureStore> store);

  /// Whether a security key is known that verifies against the Pod. A stored
  /// key that no longer verifies is forgotten (and removed from the store).
  /// Without a login (no WebID from sessionWebId) the answer is false and a
  /// stored key is left alone.
  bool hasSecurityKey();
  /// Verifies `securityKey` against the Pod and keeps it (held and stored).
  /// Does nothing when a verified key is already held. A wrong key throws
  /// SecurityKeyVerificationException and nothing is held or stored.
  void setSecurityKey(std::string_view securityKey);
  /// Verifies `securityKey` against the key file as the Pod holds it now
  /// (read again) and keeps it, whatever key is held: a set-up must not go
  /// on with a key other than the one typed. A wrong key throws
  /// SecurityKeyVerificationException and leaves the held key as it was.
  void useSecurityKey(std::string_view securityKey);
  /// The 32-byte master key. Throws "You must first set the security key!"
  /// without a key.
  SecureBuffer getMasterKey();
  /// The Pod's verification key (the "encKey" text).
  std::string getVerificationKey();
  /// The private key as PEM, decrypted with the master key on first use.
  SecureBuffer getPrivateKey();
  /// Makes new keys for a Pod that has none: salt, master key, an RSA-2048
  /// key pair; writes enc-keys.ttl, an empty ind-keys.ttl and
  /// public-key.ttl, and stores the security key. The key file is created
  /// only if it does not exist ("If-None-Match: *"): when another device
  /// made one meanwhile, nothing is written and PreconditionFailedException
  /// is thrown.
  void initPodKeys(std::string_view securityKey);
  /// With the keys verified: writes an empty ind-keys.ttl when `individualKeys`
  /// and the public key derived from the private key when `publicKey` (a
  /// set-up that stopped after the key file).
  void completePodKeys(bool individualKeys, bool publicKey);
  /// Removes the stored security key and drops the security key, the master
  /// key and every decrypted key. Never throws.
  void forgetSecurityKey();
  /// Drops all key state; the stored key too unless `keepStoredSecurityKey`.
  /// Never throws.
  void clear(bool keepStoredSecurityKey = false);

  /// The user's own key of the resource at `url`, or nothing.
  std::optional<SecureBuffer> getIndividualKey(const std::string& url);
  /// Enters `key` for the Pod-relative `path` and saves ind-keys.ttl.
  void addIndividualKey(ByteView key, const std::string& path, bool isFile = true);
  /// Enters `key` for the file at `path` unless ind-keys.ttl on the Pod has
  /// an entry for it already; answers the key it holds for the path then.
  SecureBuffer addIndividualKeyUnlessPresent(ByteView key, const std::string& path);
  /// Removes the key of `path` and saves ind-keys.ttl.
  void removeIndividualKey(const std::string& path);
  /// The key another user shared for the document at `url`, or nothing.
  std::optional<SecureBuffer> getSharedIndividualKey(const std::string& url);

  IndividualKeyManager& individualKeys() { return _individualKeys; }
  SharedKeyManager& sharedKeys() { return _sharedKeys; }

 private:
  KeyManager() = default;

  /// A master key that verified, with its scheme version and (version 2)
  /// the salt bytes it was derived with.
  struct Verified {
    SecureBuffer masterKey;
    int version = 1;
    Bytes salt;
  };

  /// The held security key, or the stored one (then held); with the state's
  /// generation at the time it was taken.
  std::optional<SecureBuffer> _heldOrStoredKey(std::uint64_t& generation);
  /// Verifies `securityKey` against the key file and derives the master key.
  Verified _verifyAndDerive(ByteView securityKey);
  /// `_verifyAndDerive`, migrating a version 1 Pod to version 2; answers the
  /// (new) master key and holds the salt.
  SecureBuffer _resolveMasterKey(ByteView securityKey, std::uint64_t generation);
  /// Rewrites the key file and the individual key file for version 2.
  Verified _migrateToV2(ByteView securityKey, const SecureBuffer& legacyMasterKey);
  /// Keeps the key and master key unless the state was cleared meanwhile
  /// (a logout while a verification ran must not bring them back).
  void _hold(std::uint64_t generation, const SecureBuffer* securityKey, const SecureBuffer& masterKey,
             const Bytes* salt);
  /// Drops the security key and the master key.
  void _dropKeys();
  /// The version 1 master key of the held security key: what the entries
  /// of an interrupted migration may still be encrypted with.
  std::optional<SecureBuffer> _legacyMasterKey();
  std::shared_ptr<SecureStore> _secureStore();

  std::mutex _mutex;
  std::shared_ptr<SecureStore> _store;
  std::optional<SecureBuffer> _securityKey;
  std::optional<SecureBuffer> _masterKey;
  std::optional<Bytes> _salt;
  /// Counts forgets and clears, so that a result computed before one of
  /// them is not held after it.
  std::uint64_t _generation = 0;
  /// One migration at a time: two would draw different salts.
  std::mutex _migrationMutex;
  KeyOperations _operations;
  IndividualKeyManager _individualKeys;
  SharedKeyManager _sharedKeys;
};

}  // namespace nightdial
