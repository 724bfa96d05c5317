#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/crypto/bytes.h"
#include "platform/crypto/rsa.h"
#include "platform/crypto/secure_buffer.h"
#include "pod/base/ordered_map.h"

namespace nightdial {

/// One key that another user shared with this one, as shared-keys.ttl holds
/// it: the path, the access list and the key, each RSA-encrypted for this
/// user's public key (Base64), and their decrypted forms once needed.
struct SharedIndKeyRecord {
  std::string encPath;
  std::string encAccessList;
  std::string encSharedKey;
  std::optional<std::string> path;
  std::optional<std::string> accessList;
  /// The 32 key bytes; empty until decrypted.
  SecureBuffer key;
};

/// Resource-id IRI → record, in the order of the file.
using SharedKeyTable = OrderedMap<std::string, SharedIndKeyRecord>;

/// The keys other users shared with this one (app/shared/shared-keys.ttl),
/// decrypted with the user's private key on first use. Thread-safe.
class SharedKeyManager {
 public:
  /// Reads the file when there is no table or `forceReload`; merges a read
  /// into a table already held (new subjects added, gone ones removed, the
  /// others kept with their decrypted values).
  void loadSharedKeys(bool forceReload = false);
  /// The key shared with the logged-in user for the document at `url`, or
  /// nothing. Throws ResourceNotDecryptableException when it cannot be
  /// decrypted with `privateKeyPem`.
  std::optional<SecureBuffer> getSharedIndividualKey(const std::string& url, ByteView privateKeyPem);
  /// Drops the table and the RSA decryptor (logout).
  void clear();

 private:
  std::mutex _mutex;
  std::optional<SharedKeyTable> _table;
  std::optional<RsaPrivateKey> _decryptor;
  /// Counts `clear` calls, so that a read started before one is not kept.
  std::uint64_t _generation = 0;
};

}  // namespace nightdial
