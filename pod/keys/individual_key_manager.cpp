#include "pod/keys/individual_key_manager.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

#include "platform/crypto/base64.h"
#include "platform/crypto/random.h"
#include "platform/log.h"
#include "pod/keys/ind_key_file.h"
#include "pod/base/paths.h"
#include "pod/base/pod_exceptions.h"
#include "pod/http/rest_client.h"

namespace nightdial {
namespace {

/// Counts its caller among those waiting while it lives.
struct WaitingCaller {
  std::atomic<std::size_t>& count;
  explicit WaitingCaller(std::atomic<std::size_t>& c) : count(c) { ++count; }
  ~WaitingCaller() { --count; }
  WaitingCaller(const WaitingCaller&) = delete;
  WaitingCaller& operator=(const WaitingCaller&) = delete;
};

}  // namespace

void IndividualKeyManager::loadIndividualKeys() {
  std::unique_lock lock(_mutex);
  if (_table) return;
  if (_loading.valid()) {
    // Another caller is reading the file: wait for that read, and see its
    // failure if it fails.
    std::shared_future<void> load = _loading;
    lock.unlock();
    WaitingCaller counted{_waiting};
    load.get();
    return;
  }

  std::promise<void> done;
  std::shared_future<void> load = done.get_future().share();
  _loading = load;
  const std::uint64_t generation = _generation;
  lock.unlock();

  std::optional<IndKeyTable> read;
  std::exception_ptr failure;
  try {
    read = readIndKeyFile();
  } catch (...) {
    failure = std::current_exception();
  }

  lock.lock();
  // A read that began before `clear` (a logout) belongs to the old session:
  // it must not bring the table back.
  if (_generation == generation) {
    // A write adopted meanwhile holds a newer table than this read.
    if (read && !_table) _table = std::move(read);
    _loading = {};
  }
  lock.unlock();

  if (failure)
    done.set_exception(failure);
  else
    done.set_value();
  load.get();
}

template <class Fn>
auto IndividualKeyManager::_withTable(Fn&& fn) {
  for (;;) {
    loadIndividualKeys();
    std::lock_guard lock(_mutex);
    if (_table) return fn(*_table);
  }
}

// The key-file lock is a chain of completions rather than a std::mutex held
// by the calling thread. Each caller appends its own link (a promise) to the
// chain under `_mutex`, waits for the link before it, runs its section and
// then completes its link with a value whatever the section did. So:
// sections run one after another in the order they were started (a mutex
// promises no order); a failing section throws to its own caller only and
// the next section still runs, since the link it waits on never carries the
// failure; and `_mutex`, which guards the table, is never held across the
// network request of a section, so readers are not held up by writers.
void IndividualKeyManager::_runInKeyFileLock(const std::function<void()>& section) {
  std::promise<void> finished;
  std::shared_future<void> previous;
  {
    std::lock_guard lock(_mutex);
    previous = std::exchange(_lockTail, finished.get_future().share());
  }
  struct CompleteLink {
    std::promise<void>& link;
    ~CompleteLink() { link.set_value(); }
  } complete{finished};
  if (previous.valid()) {
    WaitingCaller counted{_waiting};
    previous.wait();
  }
  section();
}

namespace {

/// How often a change is tried again after another writer got in first.
constexpr int maxWriteAttempts = 16;

/// The entry of `record`'s path that opens: `record` itself or, when it does
/// not, the first of its alternatives that does, tried with `masterKey`
/// and then with `fallbackKey`. The opened key is kept in that entry (in
/// memory only); the entries stay in their places. With `fallbackKey`, an
/// entry that opens only with it is marked in `openedWithFallback`. Throws
/// the last decryption failure when none opens.
IndKeyRecord& openRecord(IndKeyRecord& record, ByteView masterKey, std::optional<ByteView> fallbackKey,
                         bool* openedWithFallback) {
  if (!record.key.empty()) return record;
  for (IndKeyRecord& other : record.alternatives)
    if (!other.key.empty()) return other;
  std::exception_ptr failure;
  const auto opens = [&](IndKeyRecord& candidate, ByteView key) {
    try {
      candidate.key = decryptIndividualKey(candidate.sessionKey, candidate.ivB64, key);
      return true;
    } catch (...) {
      failure = std::current_exception();
      return false;
    }
  };
  if (opens(record, masterKey)) return record;
  for (IndKeyRecord& other : record.alternatives)
    if (opens(other, masterKey)) return other;
  if (fallbackKey) {
    if (openedWithFallback) *openedWithFallback = true;
    if (opens(record, *fallbackKey)) return record;
    for (IndKeyRecord& other : record.alternatives)
      if (opens(other, *fallbackKey)) return other;
    if (openedWithFallback) *openedWithFallback = false;
  }
  std::rethrow_exception(failure);
}

/// Re-encrypts `record`'s key with `masterKey` under a new IV, as the app's
/// own entry.
void sealRecord(IndKeyRecord& record, ByteView masterKey) {
  const Bytes iv = randomBytes(individualKeyIvLength);
  record.sessionKey = encryptIndividualKey(record.key, masterKey, iv);
  record.ivB64 = base64Encode(iv);
}

/// A short, random pause before another try, so that two devices that
/// collided do not collide again in step.
void backOff(int attempt) {
  const auto bytes = randomBytes(1);
  std::this_thread::sleep_for(std::chrono::milliseconds((bytes[0] % 20 + 1) * std::min(attempt, 5)));
}

}  // namespace

std::uint64_t IndividualKeyManager::_currentGeneration() {
  std::lock_guard lock(_mutex);
  return _generation;
}

std::string IndividualKeyManager::_url() {
  std::lock_guard lock(_mutex);
  if (!_fileUrl) _fileUrl = getFileUrl(getIndKeyPath());
  return *_fileUrl;
}

void IndividualKeyManager::_adopt(IndKeyTable fresh, std::uint64_t generation) {
  std::lock_guard lock(_mutex);
  // A table read before a `clear` (a logout) belongs to the old session.
  if (_generation != generation) return;
  if (_table) {
    for (auto& [url, record] : fresh) {
      const IndKeyRecord* held = _table->find(url);
      if (held && record.key.empty() && !held->key.empty() && held->sessionKey == record.sessionKey &&
          held->ivB64 == record.ivB64)
        record.key = held->key;
    }
  }
  _table = std::move(fresh);
  _loading = {};
}

void IndividualKeyManager::_modify(const std::function<bool(IndKeyTable&)>& change) {
  const std::string url = _url();
  const std::uint64_t generation = _currentGeneration();
  for (int attempt = 1;; ++attempt) {
    IndKeyFileRead current = readIndKeyFileVersioned();
    {
      // Keys already opened need not be opened again by `change`.
      std::lock_guard lock(_mutex);
      if (_table)
        for (auto& [entryUrl, record] : current.table) {
          const IndKeyRecord* held = _table->find(entryUrl);
          if (held && !held->key.empty() && held->sessionKey == record.sessionKey && held->ivB64 == record.ivB64)
            record.key = held->key;
        }
    }
    if (!change(current.table)) {
      _adopt(std::move(current.table), generation);
      return;
    }
    try {
      podRestClient().putResource(url, genIndKeyTTLStr(url, &current.table), WriteCondition::matching(current.etag));
      _adopt(std::move(current.table), generation);
      return;
    } catch (const PreconditionFailedException&) {
      if (attempt >= maxWriteAttempts)
        throw std::runtime_error("The individual key file kept changing on the Pod while it was written (" +
                                 std::to_string(attempt) + " tries); the change was not saved. Try again.");
      debugLog("IndividualKeyManager", "ind-keys.ttl changed on the Pod meanwhile; reading it again");
      backOff(attempt);
    }
  }
}

std::optional<SecureBuffer> IndividualKeyManager::getIndividualKey(const std::string& url, ByteView masterKey,
                                                                  std::optional<ByteView> fallbackKey) {
  bool fallback = false;
  const auto lookUp = [&](IndKeyTable& table) -> std::optional<SecureBuffer> {
    IndKeyRecord* record = table.find(url);
    if (!record) return std::nullopt;
    return openRecord(*record, masterKey, fallbackKey, &fallback).key;
  };
  std::optional<SecureBuffer> key = _withTable(lookUp);
  if (!key) {
    // Another device may have added the key since the table was read.
    bool reread = false;
    _runInKeyFileLock([&] {
      try {
        const std::uint64_t generation = _currentGeneration();
        _adopt(readIndKeyFile(), generation);
        reread = true;
      } catch (const std::exception& error) {
        debugLog("IndividualKeyManager", std::string("reading ind-keys.ttl again failed: ") + error.what());
      }
    });
    if (reread) key = _withTable(lookUp);
  }
  if (fallback && fallbackKey) {
    // A change of master key stopped after the key file was replaced: the
    // entries it did not reach are moved to the current master key now, so
    // that the change is complete.
    debugLog("IndividualKeyManager", "re-encrypting individual keys left under the previous master key");
    _runInKeyFileLock([&] {
      _modify([&](IndKeyTable& table) {
        bool changed = false;
        const auto mend = [&](IndKeyRecord& entry) {
          try {
            (void)decryptIndividualKey(entry.sessionKey, entry.ivB64, masterKey);
            return;  // already under the current master key
          } catch (...) {
          }
          try {
            entry.key = decryptIndividualKey(entry.sessionKey, entry.ivB64, *fallbackKey);
          } catch (...) {
            return;  // opens with neither: left as it is
          }
          sealRecord(entry, masterKey);
          changed = true;
        };
        for (auto& [entryUrl, record] : table) {
          mend(record);
          for (IndKeyRecord& other : record.alternatives) mend(other);
        }
        return changed;
      });
    });
  }
  return key;
}

void IndividualKeyManager::addIndividualKey(ByteView key, bool isFile, ByteView masterKey, const std::string& path) {
  std::map<std::string, SecureBuffer> one;
  one.emplace(path, SecureBuffer(key));
  addIndividualKeys(one, isFile, masterKey);
}

void IndividualKeyManager::addIndividualKeys(const std::map<std::string, SecureBuffer>& keysByPath, bool isFile,
                                             ByteView masterKey) {
  if (keysByPath.empty()) return;
  std::vector<std::pair<std::string, IndKeyRecord>> entries;
  entries.reserve(keysByPath.size());
  for (const auto& [path, key] : keysByPath) {
    const std::string url = isFile ? getFileUrl(path) : getDirUrl(path);
    IndKeyRecord record;
    record.path = path;
    record.key = key;
    sealRecord(record, masterKey);
    entries.emplace_back(url, std::move(record));
  }
  _runInKeyFileLock([&] {
    _modify([&](IndKeyTable& table) {
      // The new key replaces the path's entry, and any stray ones for it:
      // the file is now encrypted with this key alone.
      for (const auto& [url, record] : entries) {
        // A folder's entry read back is kept under its URL without the
        // "/": the new key replaces it rather than standing beside it.
        if (url.ends_with('/') && table.contains(url.substr(0, url.size() - 1))) {
          IndKeyTable rest;
          for (auto& [entryUrl, entry] : table)
            if (entryUrl != url.substr(0, url.size() - 1)) rest.insertOrAssign(entryUrl, std::move(entry));
          table = std::move(rest);
        }
        table.insertOrAssign(url, IndKeyRecord(record));
      }
      return true;
    });
  });
}

SecureBuffer IndividualKeyManager::addIndividualKeyUnlessPresent(ByteView key, ByteView masterKey,
                                                                 const std::string& path,
                                                                 std::optional<ByteView> fallbackKey) {
  const std::string url = getFileUrl(path);
  IndKeyRecord mine;
  mine.path = path;
  mine.key = SecureBuffer(key);
  sealRecord(mine, masterKey);
  SecureBuffer result;
  _runInKeyFileLock([&] {
    _modify([&](IndKeyTable& table) {
      if (IndKeyRecord* present = table.find(url)) {
        result = openRecord(*present, masterKey, fallbackKey, nullptr).key;
        return false;
      }
      table.insertOrAssign(url, IndKeyRecord(mine));
      result = mine.key;
      return true;
    });
  });
  return result;
}

void IndividualKeyManager::removeIndividualKey(const std::string& path) {
  const std::string url = getFileUrl(path);
  bool removed = false;
  _runInKeyFileLock([&] {
    _modify([&](IndKeyTable& table) {
      removed = table.contains(url);
      if (!removed) return false;
      IndKeyTable rest;
      for (auto& [entryUrl, record] : table)
        if (entryUrl != url) rest.insertOrAssign(entryUrl, std::move(record));
      table = std::move(rest);
      return true;
    });
  });
  if (removed)
    debugPrint("Deleted individual key for " + path);
  else
    debugPrint("Individual key for \"" + path + "\" does not exist, do nothing.");
}

void IndividualKeyManager::saveIndividualKeys() {
  _runInKeyFileLock([&] {
    const std::string url = _url();
    try {
      podRestClient().putResource(url, genIndKeyTTLStr(url, nullptr), WriteCondition::createOnly());
    } catch (const PreconditionFailedException&) {
      // Another device (or an earlier run) made it: its entries stay.
      debugLog("IndividualKeyManager", "ind-keys.ttl exists already; left as it is");
    }
  });
}

void IndividualKeyManager::reEncryptIndividualKeys(ByteView oldMasterKey, ByteView newMasterKey) {
  // Inside the key-file lock: a save of an addition still on its way would
  // otherwise land after this one and put the keys encrypted with the old
  // master key back into the file.
  _runInKeyFileLock([&] {
    _modify([&](IndKeyTable& table) {
      // Every entry is worked out on the copy read for this write, so a
      // failure leaves the held table and the file as they were.
      for (auto& [url, record] : table) {
        sealRecord(openRecord(record, oldMasterKey, newMasterKey, nullptr), newMasterKey);
        // Further entries for the path that open are moved along; the
        // others are left as they are.
        for (IndKeyRecord& other : record.alternatives) {
          if (other.key.empty()) {
            try {
              other.key = decryptIndividualKey(other.sessionKey, other.ivB64, oldMasterKey);
            } catch (...) {
              continue;
            }
          }
          sealRecord(other, newMasterKey);
        }
      }
      return true;
    });
  });
}

void IndividualKeyManager::clearDecryptedKeys() {
  std::lock_guard lock(_mutex);
  if (!_table) return;
  for (auto& [url, record] : *_table) record.key.clear();
}

void IndividualKeyManager::clear() {
  std::lock_guard lock(_mutex);
  _table.reset();
  _loading = {};
  _fileUrl.reset();
  ++_generation;
}

}  // namespace nightdial
