#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "platform/crypto/secure_buffer.h"
#include "pod/keys/key_helpers.h"
#include "pod/http/rest_client.h"

namespace nightdial {

/// The key file's side of the key state: what enc-keys.ttl holds (read once
/// per process and held until `clear`), the URLs of the key file and the
/// public key file, and the decrypted private key. Thread-safe; the lock is
/// never held across a request.
class KeyOperations {
 public:
  /// Reads the key file unless its verification key and private key record
  /// are held. Throws "Cannot load encryption keys: User is not logged in.
  /// …" without a login, and the reader's errors (logged first).
  void loadEncryptionKey();
  /// Drops what is held of the key file and reads it again.
  void reloadEncryptionKey();
  /// Writes the key file with "keyVersion" "2" under `condition` (another
  /// device may have written it meanwhile), then holds the salt text and
  /// version 2. A refused condition throws PreconditionFailedException and
  /// holds nothing new.
  void saveEncryptionKey(const std::string& verificationKey, const PrvKeyRecord& record, const std::string& saltB64,
                         const WriteCondition& condition);
  /// Writes the public key file (replacing it).
  void savePublicKey(const std::string& publicKeyBody);
  /// Holds a verification key and record as the key file's current content.
  void hold(const std::string& verificationKey, const PrvKeyRecord& record);
  /// Keeps the decrypted private key in the record.
  void holdDecryptedPrivateKey(const SecureBuffer& pem);
  /// Wipes the decrypted private key; the rest stays.
  void clearDecryptedPrivateKey();
  /// Drops everything held, URLs included.
  void clear();

  /// A copy of what is held; nothing before the key file was read or saved.
  std::optional<EncKeyFile> held();

 private:
  std::string encKeyFileUrl();
  std::string pubKeyFileUrl();

  std::mutex _mutex;
  std::optional<std::string> _verificationKey;
  std::optional<PrvKeyRecord> _record;
  std::optional<std::string> _saltB64;
  std::optional<int> _version;
  std::optional<std::string> _etag;
  std::optional<std::string> _encKeyUrl;
  std::optional<std::string> _pubKeyUrl;
};

}  // namespace nightdial
