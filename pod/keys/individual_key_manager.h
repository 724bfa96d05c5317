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
#include <vector>

#include "platform/crypto/bytes.h"
#include "platform/crypto/secure_buffer.h"
#include "pod/base/ordered_map.h"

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
  /// The subject the entry was read under when that is not the URL it is
  /// kept under (another app wrote it so); empty for the app's own form.
  /// Such an entry is written back exactly as it was read.
  std::string subject;
  /// Further entries for the same path under other subjects, in the order
  /// read. They are kept and written back as read, and a lookup falls back
  /// to them when this entry does not open: a stray entry can never take
  /// the place of the key that opens the file.
  std::vector<IndKeyRecord> alternatives;
};

/// Resource URL (a file URL, or a folder URL with its trailing "/") → record,
/// in the order of the key file.
using IndKeyTable = OrderedMap<std::string, IndKeyRecord>;

/// The user's individual keys: the table of ind-keys.ttl, loaded on first
/// need (concurrent first loads share one read). Additions and removals run
/// one after another through the key-file lock, and each is a conditional
/// read-modify-write of the file on the Pod: the file is read with its
/// entity tag, the change applied to what it holds now, and written with
/// "If-Match"; when another device wrote in between (412) the file is read
/// again and the change applied once more, a bounded number of times. So
/// neither another thread nor another device loses an entry. A failure
/// reaches only the caller whose change failed. Thread-safe.
class IndividualKeyManager {
 public:
  /// Loads the table unless it is loaded; waits for a load already under way.
  void loadIndividualKeys();
  /// The key of the resource at `url`, decrypted with `masterKey` on first
  /// use; nothing when neither the table nor, read again, the file on the
  /// Pod has an entry for it (another device may have added it). An entry
  /// that does not open with `masterKey` is tried with `fallbackKey` (the
  /// master key from before an interrupted change of master key); when it
  /// opens so, every such entry is re-encrypted with `masterKey` and saved.
  std::optional<SecureBuffer> getIndividualKey(const std::string& url, ByteView masterKey,
                                               std::optional<ByteView> fallbackKey = std::nullopt);
  /// Enters the key of the resource at the Pod-relative `path` (a file, or a
  /// folder when `isFile` is false), replacing any entry, and saves the file.
  void addIndividualKey(ByteView key, bool isFile, ByteView masterKey, const std::string& path);
  /// The same for several paths in one save.
  void addIndividualKeys(const std::map<std::string, SecureBuffer>& keysByPath, bool isFile, ByteView masterKey);
  /// Enters `key` for the file at `path` unless the file on the Pod already
  /// has an entry for it (another device made one meanwhile); answers the
  /// key that the file now holds for the path.
  SecureBuffer addIndividualKeyUnlessPresent(ByteView key, ByteView masterKey, const std::string& path,
                                             std::optional<ByteView> fallbackKey = std::nullopt);
  /// Removes the entry of the file at `path` and saves; logs and writes
  /// nothing when there is none.
  void removeIndividualKey(const std::string& path);
  /// Creates ind-keys.ttl with the title alone ("If-None-Match: *"). A file
  /// that exists (another device made it) is left as it is.
  void saveIndividualKeys();
  /// Re-encrypts every key from `oldMasterKey` to `newMasterKey` with new
  /// IVs and saves the file (also when it is empty). An entry that opens
  /// with `newMasterKey` already (an earlier run got that far) is
  /// re-encrypted from it; one that opens with neither fails the whole
  /// change, and nothing is written.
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
  /// The conditional read-modify-write, inside the key-file lock: `change`
  /// is applied to the file as the Pod holds it now and answers whether it
  /// changed anything; the result is written with "If-Match" and, once
  /// written, becomes the held table.
  void _modify(const std::function<bool(IndKeyTable&)>& change);
  /// The held table replaced by `fresh` unless `clear` ran since
  /// `generation` was taken, keeping the keys already decrypted
  /// of entries that are unchanged.
  void _adopt(IndKeyTable fresh, std::uint64_t generation);
  std::uint64_t _currentGeneration();
  std::string _url();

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
