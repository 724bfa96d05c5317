#include "pod/keys/shared_key_manager.h"

#include "platform/crypto/base64.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/utf8.h"
#include "pod/keys/key_text.h"
#include "pod/base/paths.h"
#include "pod/base/pod_exceptions.h"
#include "pod/keys/shared_key_file.h"
#include "pod/rdf/vocabulary.h"
#include "pod/base/web_id_source.h"

namespace nightdial {
namespace {

/// Base64-decodes and RSA-decrypts one value of a shared-key record.
SecureBuffer decryptValue(const RsaPrivateKey& decryptor, const std::string& base64) {
  return decryptor.decryptPkcs1(base64Decode(base64));
}

}  // namespace

void SharedKeyManager::loadSharedKeys(bool forceReload) {
  std::uint64_t generation;
  {
    std::lock_guard lock(_mutex);
    if (_table && !forceReload) return;
    generation = _generation;
  }
  // The read goes out without the mutex, so that key lookups of documents
  // already known do not wait for the network.
  SharedKeyTable read = readSharedIndKey();

  std::lock_guard lock(_mutex);
  if (_generation != generation) return;  // cleared (logged out) meanwhile
  if (!_table || _table->empty()) {
    _table = std::move(read);
    return;
  }
  // Merge: the file decides which subjects there are; a subject already
  // held keeps its record, decrypted values included.
  SharedKeyTable merged;
  for (auto& [id, record] : read) {
    if (SharedIndKeyRecord* held = _table->find(id))
      merged.insertOrAssign(id, std::move(*held));
    else
      merged.insertOrAssign(id, std::move(record));
  }
  _table = std::move(merged);
}

std::optional<SecureBuffer> SharedKeyManager::getSharedIndividualKey(const std::string& url, ByteView privateKeyPem) {
  const std::optional<std::string> webId = sessionWebId();
  if (!webId) throw PodPathError("No WebID available: not logged in");
  const std::string id = vocab::resourceId()(getUniqueIdResUrl(url, *webId));

  bool held;
  {
    std::lock_guard lock(_mutex);
    held = _table && _table->contains(id);
  }
  if (!held) loadSharedKeys(true);

  std::optional<RsaPrivateKey> decryptor;
  SharedIndKeyRecord pending;
  {
    std::lock_guard lock(_mutex);
    const SharedIndKeyRecord* record = _table ? _table->find(id) : nullptr;
    if (!record) return std::nullopt;
    if (!record->key.empty()) return record->key;
    pending.encPath = record->encPath;
    pending.encAccessList = record->encAccessList;
    pending.encSharedKey = record->encSharedKey;
    if (!_decryptor) {
      try {
        _decryptor = RsaPrivateKey::fromPem(asText(privateKeyPem));
      } catch (const CryptoError& error) {
        throw ResourceNotDecryptableException("Cannot decrypt shared key for " + url + ": " + error.what());
      }
    }
    decryptor = _decryptor;
  }

  // RSA decryption takes a while; it runs without the mutex and the result
  // is kept only if the record is still the one decrypted.
  try {
    if (!pending.encPath.empty()) pending.path = toValidUtf8(decryptValue(*decryptor, pending.encPath).text());
    if (!pending.encAccessList.empty())
      pending.accessList = toValidUtf8(decryptValue(*decryptor, pending.encAccessList).text());
    const SecureBuffer keyText = decryptValue(*decryptor, pending.encSharedKey);
    pending.key = keyFromBase64Text(keyText.text());
  } catch (const CryptoError& error) {
    throw ResourceNotDecryptableException("Cannot decrypt shared key for " + url + ": " + error.what());
  }

  std::lock_guard lock(_mutex);
  SharedIndKeyRecord* record = _table ? _table->find(id) : nullptr;
  if (record && record->key.empty() && record->encSharedKey == pending.encSharedKey) {
    record->path = pending.path;
    record->accessList = pending.accessList;
    record->key = pending.key;
  }
  return pending.key;
}

void SharedKeyManager::clear() {
  std::lock_guard lock(_mutex);
  _table.reset();
  _decryptor.reset();
  ++_generation;
}

}  // namespace nightdial
