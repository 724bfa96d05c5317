#pragma once

#include <cstdint>
#include <functional>
#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/crypto/bytes.h"
#include "platform/crypto/secure_buffer.h"
#include "pod/ordered_map.h"

namespace nightdial {

/// One individual key as the key file holds it: the resource's Pod-relative
/// path, the key encrypted with the master key ("sessionKey", Base64), the
/// IV of that encryption (Base64), and, once needed, the key itself.
struct IndKeyRecord {
  std::string path;
  std::string sessionKey;
  std::string ivB64;
  /// The 32 key bytes; empty until first decrypted, wiped again when the
  /// security key is forgotten.
  SecureBuffer key;
};

/// Resource URL (a file URL, or a folder URL with its trailing "/") → record,
/// in the order of the key file.
using IndKeyTable = OrderedMap<std::string, IndKeyRecord>;

/// The user's individual keys: the table of ind-keys.ttl, loaded on first
/// need (concurrent first loads share one read) and written whole on every
/// change. Additions and removals run one after another through the key-file
/// lock, so concurrent writers never lose each other's entries; a failure
/// reaches only the caller whose change failed. Thread-safe.
class IndividualKeyManager {
 public:
  /// Loads the table unless it is loaded; waits for a load already under way.
  void loadIndividualKeys();
  /// The key of the resource at `url`, decrypted with `masterKey` on first
  /// use; nothing when the table has no entry for it.
  std::optional<SecureBuffer> getIndividualKey(const std::string& url, ByteView masterKey);
  /// Enters the key of the resource at the Pod-relative `path` (a file, or a
  /// folder when `isFile` is false), replacing any entry, and saves the file.
  void addIndividualKey(ByteView key, bool isFile, ByteView masterKey, const std::string& path);
  /// The same for several paths in one save.
  void addIndividualKeys(const std::map<std::string, SecureBuffer>& keysByPath, bool isFile, ByteView masterKey);
  /// Removes the entry of the file at `path` and saves; logs and writes
  /// nothing when there is none.
  void removeIndividualKey(const std::string& path);
  /// Writes `table` (nothing: the held table) as ind-keys.ttl, replacing it.
  /// No table, or an empty one, writes the title alone.
  void saveIndividualKeys(const IndKeyTable* table = nullptr);
  /// Re-encrypts every key from `oldMasterKey` to `newMasterKey` with new
  /// IVs and saves the file (also when it is empty).
  void reEncryptIndividualKeys(ByteView oldMasterKey, ByteView newMasterKey);
  /// Wipes every decrypted key; the encrypted entries stay.
  void clearDecryptedKeys();
  /// Drops the table and the file's URL (logout).
  void clear();
  /// How many callers wait now for a read under way or for the key-file
  /// lock, so that a caller can tell another has queued behind it.
  std::size_t callersWaiting() const { return _waiting.load(); }

 private:
  /// Runs `fn` on the loaded table with `_mutex` held, loading it first
  /// (again, when `clear` dropped it meanwhile).
  template <class Fn>
  auto _withTable(Fn&& fn);
  /// Runs `section` as the next critical section of the key-file lock.
  void _runInKeyFileLock(const std::function<void()>& section);
  /// Writes `table`, or the held one, without taking the key-file lock.
  void _save(const IndKeyTable* table);

  std::mutex _mutex;
  std::optional<IndKeyTable> _table;
  /// The read under way, shared by every caller that waits for it.
  std::shared_future<void> _loading;
  /// Counts `clear` calls, so that a read started before one is not kept.
  std::uint64_t _generation = 0;
  std::optional<std::string> _fileUrl;
  /// The key-file lock: the end of the last critical section started.
  std::shared_future<void> _lockTail;
  std::atomic<std::size_t> _waiting{0};
};

}  // namespace nightdial
