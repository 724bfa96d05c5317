#include "pod/keys/key_operations.h"

#include <stdexcept>

#include "platform/log.h"
#include "pod/base/error_type_name.h"
#include "pod/keys/key_derivation_labels.h"
#include "pod/base/paths.h"
#include "pod/http/rest_client.h"
#include "pod/base/web_id_source.h"

namespace nightdial {

void KeyOperations::loadEncryptionKey() {
  {
    std::lock_guard lock(_mutex);
    if (_verificationKey && _record) return;
  }
  try {
    if (!sessionWebId())
      throw std::runtime_error(
          "Cannot load encryption keys: User is not logged in. Please login first to access encrypted resources.");
    EncKeyFile file = readEncKeyFile(encKeyFileUrl());
    std::lock_guard lock(_mutex);
    // Two overlapping first loads read the same file; the later one wins.
    _verificationKey = std::move(file.verificationKey);
    _record = std::move(file.record);
    _saltB64 = std::move(file.saltB64);
    _version = file.version;
    _etag = std::move(file.etag);
  } catch (const std::exception& error) {
    debugLog("KeyOperations", "loadEncryptionKey() error: " + errorTypeName(error));
    throw;
  }
}

void KeyOperations::reloadEncryptionKey() {
  {
    std::lock_guard lock(_mutex);
    _verificationKey.reset();
    _record.reset();
    _saltB64.reset();
    _version.reset();
    _etag.reset();
  }
  loadEncryptionKey();
}

void KeyOperations::saveEncryptionKey(const std::string& verificationKey, const PrvKeyRecord& record,
                                      const std::string& saltB64, const WriteCondition& condition) {
  const std::string url = encKeyFileUrl();
  podRestClient().putResource(url, genEncKeyTTLStr(url, verificationKey, record, saltB64), condition);
  std::lock_guard lock(_mutex);
  _saltB64 = saltB64;
  _version = currentKeyVersion;
  // The server's new tag is not known until the file is read again.
  _etag.reset();
}

void KeyOperations::savePublicKey(const std::string& publicKeyBody) {
  const std::string url = pubKeyFileUrl();
  podRestClient().createResource(url, genPubKeyTTLStr(url, publicKeyBody));
}

void KeyOperations::hold(const std::string& verificationKey, const PrvKeyRecord& record) {
  std::lock_guard lock(_mutex);
  _verificationKey = verificationKey;
  _record = record;
}

void KeyOperations::holdDecryptedPrivateKey(const SecureBuffer& pem) {
  std::lock_guard lock(_mutex);
  if (_record) _record->decrypted = pem;
}

void KeyOperations::clearDecryptedPrivateKey() {
  std::lock_guard lock(_mutex);
  if (_record) _record->decrypted.clear();
}

void KeyOperations::clear() {
  std::lock_guard lock(_mutex);
  _verificationKey.reset();
  _record.reset();
  _saltB64.reset();
  _version.reset();
  _etag.reset();
  _encKeyUrl.reset();
  _pubKeyUrl.reset();
}

std::optional<EncKeyFile> KeyOperations::held() {
  std::lock_guard lock(_mutex);
  if (!_verificationKey || !_record) return std::nullopt;
  EncKeyFile file;
  file.verificationKey = *_verificationKey;
  file.record = *_record;
  file.saltB64 = _saltB64;
  file.version = _version.value_or(1);
  file.etag = _etag;
  return file;
}

std::string KeyOperations::encKeyFileUrl() {
  {
    std::lock_guard lock(_mutex);
    if (_encKeyUrl) return *_encKeyUrl;
  }
  std::string url = getFileUrl(getEncKeyPath());
  std::lock_guard lock(_mutex);
  if (!_encKeyUrl) _encKeyUrl = url;
  return *_encKeyUrl;
}

std::string KeyOperations::pubKeyFileUrl() {
  {
    std::lock_guard lock(_mutex);
    if (_pubKeyUrl) return *_pubKeyUrl;
  }
  std::string url = getFileUrl(getPubKeyPath());
  std::lock_guard lock(_mutex);
  if (!_pubKeyUrl) _pubKeyUrl = url;
  return *_pubKeyUrl;
}

}  // namespace nightdial
