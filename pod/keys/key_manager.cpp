#include "pod/keys/key_manager.h"

#include <stdexcept>

#include "platform/crypto/base64.h"
#include "platform/crypto/rsa.h"
#include "platform/keyring/secure_store.h"
#include "platform/log.h"
#include "pod/base/error_type_name.h"
#include "pod/keys/key_derivation.h"
#include "pod/keys/key_derivation_labels.h"
#include "pod/keys/key_helpers.h"
#include "pod/keys/key_storage.h"
#include "pod/base/pod_exceptions.h"
#include "pod/base/web_id_source.h"

namespace nightdial {
namespace {

constexpr std::string_view owner = "KeyManager";

void log(std::string_view message) { debugLog(owner, message); }

}  // namespace

KeyManager& KeyManager::instance() {
  static KeyManager manager;
  return manager;
}

void KeyManager::setSecureStore(std::shared_ptr<SecureStore> store) {
  std::lock_guard lock(_mutex);
  _store = std::move(store);
}

std::shared_ptr<SecureStore> KeyManager::_secureStore() {
  std::lock_guard lock(_mutex);
  return _store;
}

std::optional<SecureBuffer> KeyManager::_heldOrStoredKey(std::uint64_t& generation) {
  {
    std::lock_guard lock(_mutex);
    generation = _generation;
    if (_securityKey) return *_securityKey;
  }
  // The keyring is asked outside the lock: it may show an unlock prompt.
  auto stored = KeyStorage(_secureStore()).readSecurityKey();
  if (!stored) return std::nullopt;
  std::lock_guard lock(_mutex);
  if (_generation == generation && !_securityKey) _securityKey = *stored;
  return stored;
}

void KeyManager::_hold(std::uint64_t generation, const SecureBuffer* securityKey, const SecureBuffer& masterKey,
                       const Bytes* salt) {
  std::lock_guard lock(_mutex);
  if (_generation != generation) return;
  if (securityKey) _securityKey = *securityKey;
  _masterKey = masterKey;
  if (salt) _salt = *salt;
}

void KeyManager::_dropKeys() {
  std::lock_guard lock(_mutex);
  ++_generation;
  _securityKey.reset();
  _masterKey.reset();
}

KeyManager::Verified KeyManager::_verifyAndDerive(ByteView securityKey) {
  _operations.loadEncryptionKey();
  const auto file = _operations.held();
  if (!file) throw std::runtime_error("The key file is not loaded");
  const int version = file->version;
  if (version < currentKeyVersion) {
    if (verifySecurityKey(securityKey, file->verificationKey)) return {genLegacyMasterKey(securityKey), version, {}};
  } else {
    if (!file->saltB64)
      throw std::runtime_error("Missing key-derivation salt for a version " + std::to_string(version) + " POD!");
    Bytes salt = base64Decode(*file->saltB64);
    DerivedKeys derived = deriveKeys(securityKey, salt);
    if (constantTimeEquals(derived.verificationKey, file->verificationKey))
      return {std::move(derived.masterKey), version, std::move(salt)};
  }
  throw SecurityKeyVerificationException("Unable to verify the security key!");
}

SecureBuffer KeyManager::_resolveMasterKey(ByteView securityKey, std::uint64_t generation) {
  Verified verified = _verifyAndDerive(securityKey);
  if (verified.version < currentKeyVersion) verified = _migrateToV2(securityKey, verified.masterKey);
  std::lock_guard lock(_mutex);
  if (_generation == generation) _salt = verified.salt;
  return std::move(verified.masterKey);
}

KeyManager::Verified KeyManager::_migrateToV2(ByteView securityKey, const SecureBuffer& legacyMasterKey) {
  std::lock_guard migrating(_migrationMutex);
  // Another caller may have migrated while this one waited: the key file
  // held is then version 2, and the key verifies against it as it stands.
  if (auto file = _operations.held(); file && file->version >= currentKeyVersion) return _verifyAndDerive(securityKey);

  log("migrating POD keys to version 2");
  _operations.loadEncryptionKey();
  _individualKeys.loadIndividualKeys();
  auto file = _operations.held();
  if (!file) throw std::runtime_error("The key file is not loaded");
  PrvKeyRecord record = std::move(file->record);
  if (record.decrypted.empty())
    record.decrypted = decryptPrivateKey(record.encryptedB64, legacyMasterKey, base64Decode(record.ivB64));

  Bytes salt = generateSalt();
  DerivedKeys derived = deriveKeys(securityKey, salt);
  const Bytes iv = genRandIV();
  record.encryptedB64 = encryptPrivateKey(record.decrypted, derived.masterKey, iv);
  record.ivB64 = base64Encode(iv);

  // The key file first: once it is replaced, the individual keys are
  // re-encrypted for the master key it now verifies. It is replaced only
  // as it was read: another device that migrated meanwhile drew another
  // salt, and its key file is the one to keep.
  try {
    _operations.saveEncryptionKey(derived.verificationKey, record, base64Encode(salt),
                                  WriteCondition::matching(file->etag));
  } catch (const PreconditionFailedException&) {
    log("the key file changed on the Pod during the migration; verifying against it");
    _operations.reloadEncryptionKey();
    if (auto now = _operations.held(); now && now->version >= currentKeyVersion) return _verifyAndDerive(securityKey);
    throw;
  }
  _operations.hold(derived.verificationKey, record);
  // Should this write not go through, the entries stay under the legacy
  // master key; a lookup tries that key too and finishes the move.
  _individualKeys.reEncryptIndividualKeys(legacyMasterKey, derived.masterKey);
  return {std::move(derived.masterKey), currentKeyVersion, std::move(salt)};
}

std::optional<SecureBuffer> KeyManager::_legacyMasterKey() {
  std::lock_guard lock(_mutex);
  if (!_securityKey) return std::nullopt;
  return genLegacyMasterKey(*_securityKey);
}

bool KeyManager::hasSecurityKey() {
  try {
    std::uint64_t generation = 0;
    auto securityKey = _heldOrStoredKey(generation);
    if (!securityKey) return false;
    if (!sessionWebId()) return false;
    {
      std::lock_guard lock(_mutex);
      if (_masterKey) return true;
    }
    const SecureBuffer masterKey = _resolveMasterKey(*securityKey, generation);
    _hold(generation, nullptr, masterKey, nullptr);
    return true;
  } catch (const SecurityKeyVerificationException& error) {
    log("hasSecurityKey() error: " + errorTypeName(error));
    forgetSecurityKey();
  } catch (const std::exception& error) {
    // The Pod could not be read (offline, a server error, a broken key
    // file): that says nothing against the key, so the stored key is kept.
    // Forgetting it here would make a user who relies on the device's copy
    // lose the key, and with it the data, over a passing outage.
    log("hasSecurityKey() error: " + errorTypeName(error));
  } catch (...) {
    log("hasSecurityKey() error: unknown");
  }
  return false;
}

void KeyManager::setSecurityKey(std::string_view securityKey) {
  if (hasSecurityKey()) {
    debugPrint("Security key already set, do nothing.");
    return;
  }
  const SecureBuffer key = SecureBuffer::fromText(securityKey);
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(_mutex);
    generation = _generation;
  }
  const SecureBuffer masterKey = _resolveMasterKey(key, generation);
  _hold(generation, &key, masterKey, nullptr);
  try {
    KeyStorage(_secureStore()).writeSecurityKey(key);
  } catch (...) {
    // A key the keyring could not keep is not held either: the next try
    // verifies and stores it again, rather than answering that it is set.
    _dropKeys();
    throw;
  }
}

void KeyManager::useSecurityKey(std::string_view securityKey) {
  const SecureBuffer key = SecureBuffer::fromText(securityKey);
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(_mutex);
    generation = _generation;
  }
  // What is held may be an earlier attempt's, or the key file another
  // device replaced.
  _operations.reloadEncryptionKey();
  const SecureBuffer masterKey = _resolveMasterKey(key, generation);
  {
    std::lock_guard lock(_mutex);
    if (_generation == generation && _securityKey && !(*_securityKey == key)) {
      // Another key was held: what was decrypted with it goes.
      ++_generation;
      generation = _generation;
      _securityKey.reset();
      _masterKey.reset();
    }
  }
  _hold(generation, &key, masterKey, nullptr);
  try {
    KeyStorage(_secureStore()).writeSecurityKey(key);
  } catch (...) {
    _dropKeys();
    throw;
  }
}

SecureBuffer KeyManager::getMasterKey() {
  {
    std::lock_guard lock(_mutex);
    if (_masterKey) return *_masterKey;
  }
  std::uint64_t generation = 0;
  auto securityKey = _heldOrStoredKey(generation);
  if (!securityKey) throw std::runtime_error("You must first set the security key!");
  try {
    SecureBuffer masterKey = _resolveMasterKey(*securityKey, generation);
    _hold(generation, nullptr, masterKey, nullptr);
    return masterKey;
  } catch (const SecurityKeyVerificationException&) {
    forgetSecurityKey();
    throw;
  }
}

std::string KeyManager::getVerificationKey() {
  _operations.loadEncryptionKey();
  auto file = _operations.held();
  if (!file) throw std::runtime_error("The key file is not loaded");
  return file->verificationKey;
}

SecureBuffer KeyManager::getPrivateKey() {
  _operations.loadEncryptionKey();
  auto file = _operations.held();
  if (!file) throw std::runtime_error("The key file is not loaded");
  if (!file->record.decrypted.empty()) return std::move(file->record.decrypted);
  const SecureBuffer masterKey = getMasterKey();
  // The master key may have migrated the key file: decrypt what is held now.
  file = _operations.held();
  if (!file) throw std::runtime_error("The key file is not loaded");
  if (!file->record.decrypted.empty()) return std::move(file->record.decrypted);
  SecureBuffer pem = decryptPrivateKey(file->record.encryptedB64, masterKey, base64Decode(file->record.ivB64));
  _operations.holdDecryptedPrivateKey(pem);
  return pem;
}

void KeyManager::initPodKeys(std::string_view securityKey) {
  clear();
  const SecureBuffer key = SecureBuffer::fromText(securityKey);
  std::uint64_t generation = 0;
  try {
    const Bytes salt = generateSalt();
    {
      std::lock_guard lock(_mutex);
      generation = _generation;
      _securityKey = key;
      _salt = salt;
    }
    DerivedKeys derived = deriveKeys(key, salt);
    _hold(generation, nullptr, derived.masterKey, nullptr);

    RsaKeyPair pair = genRandRSAKeyPair();
    const std::string publicKeyBody = trimPubKeyStr(pair.publicPem);

    const Bytes iv = genRandIV();
    PrvKeyRecord record;
    record.encryptedB64 = encryptPrivateKey(pair.privatePem, derived.masterKey, iv);
    record.ivB64 = base64Encode(iv);
    record.decrypted = std::move(pair.privatePem);

    _operations.saveEncryptionKey(derived.verificationKey, record, base64Encode(salt), WriteCondition::createOnly());
    _individualKeys.saveIndividualKeys();
    _operations.savePublicKey(publicKeyBody);

    _operations.hold(derived.verificationKey, record);
    KeyStorage(_secureStore()).writeSecurityKey(key);
  } catch (const std::exception& error) {
    log("initPodKeys() error: " + errorTypeName(error));
    _dropKeys();
    throw;
  } catch (...) {
    log("initPodKeys() error: unknown");
    _dropKeys();
    throw;
  }
}

void KeyManager::completePodKeys(bool individualKeys, bool publicKey) {
  if (!individualKeys && !publicKey) return;
  // Verifies the held or stored key first: nothing is written for a Pod
  // whose keys this user cannot open.
  (void)getMasterKey();
  if (individualKeys) _individualKeys.saveIndividualKeys();
  if (publicKey) {
    const SecureBuffer privateKey = getPrivateKey();
    const std::string publicPem = RsaPrivateKey::fromPem(privateKey.text()).publicPem();
    _operations.savePublicKey(trimPubKeyStr(publicPem));
  }
}

void KeyManager::forgetSecurityKey() {
  try {
    KeyStorage(_secureStore()).deleteSecurityKey();
    _dropKeys();
    _operations.clearDecryptedPrivateKey();
    _individualKeys.clearDecryptedKeys();
    log("forgetSecurityKey() cleared all sensitive data from memory");
  } catch (...) {
    log("forgetSecurityKey() unexpected error: " + currentErrorTypeName());
    try {
      _dropKeys();
      _operations.clearDecryptedPrivateKey();
      _individualKeys.clearDecryptedKeys();
      log("forgetSecurityKey() fallback memory clear succeeded");
    } catch (...) {
      log("forgetSecurityKey() fallback also failed: " + currentErrorTypeName());
    }
  }
}

void KeyManager::clear(bool keepStoredSecurityKey) {
  const auto dropAll = [this] {
    {
      std::lock_guard lock(_mutex);
      ++_generation;
      _securityKey.reset();
      _masterKey.reset();
      _salt.reset();
    }
    _operations.clear();
    _individualKeys.clear();
    _sharedKeys.clear();
  };
  try {
    if (!keepStoredSecurityKey) forgetSecurityKey();
    dropAll();
    log("clear() completed - all sensitive data cleared");
  } catch (...) {
    log("clear() error during clearing: " + currentErrorTypeName());
    try {
      dropAll();
      log("clear() fallback memory clear succeeded");
    } catch (...) {
      log("clear() fallback also failed: " + currentErrorTypeName());
    }
  }
}

std::optional<SecureBuffer> KeyManager::getIndividualKey(const std::string& url) {
  const SecureBuffer masterKey = getMasterKey();
  const std::optional<SecureBuffer> legacy = _legacyMasterKey();
  return _individualKeys.getIndividualKey(url, masterKey,
                                          legacy ? std::optional<ByteView>(legacy->view()) : std::nullopt);
}

SecureBuffer KeyManager::addIndividualKeyUnlessPresent(ByteView key, const std::string& path) {
  const SecureBuffer masterKey = getMasterKey();
  const std::optional<SecureBuffer> legacy = _legacyMasterKey();
  return _individualKeys.addIndividualKeyUnlessPresent(key, masterKey, path,
                                                       legacy ? std::optional<ByteView>(legacy->view()) : std::nullopt);
}

void KeyManager::addIndividualKey(ByteView key, const std::string& path, bool isFile) {
  _individualKeys.addIndividualKey(key, isFile, getMasterKey(), path);
}

void KeyManager::removeIndividualKey(const std::string& path) { _individualKeys.removeIndividualKey(path); }

std::optional<SecureBuffer> KeyManager::getSharedIndividualKey(const std::string& url) {
  return _sharedKeys.getSharedIndividualKey(url, getPrivateKey());
}

}  // namespace nightdial
