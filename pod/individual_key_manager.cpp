#include "pod/individual_key_manager.h"

#include <exception>
#include <utility>
#include <vector>

#include "platform/crypto/base64.h"
#include "platform/crypto/random.h"
#include "platform/log.h"
#include "pod/ind_key_file.h"
#include "pod/paths.h"
#include "pod/rest_client.h"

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
    if (read) _table = std::move(read);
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

void IndividualKeyManager::_save(const IndKeyTable* table) {
  std::string url;
  std::string turtle;
  {
    std::lock_guard lock(_mutex);
    if (!_fileUrl) _fileUrl = getFileUrl(getIndKeyPath());
    url = *_fileUrl;
    const IndKeyTable* written = table ? table : (_table ? &*_table : nullptr);
    turtle = genIndKeyTTLStr(url, written);
  }
  createResource(url, turtle);
}

std::optional<SecureBuffer> IndividualKeyManager::getIndividualKey(const std::string& url, ByteView masterKey) {
  return _withTable([&](IndKeyTable& table) -> std::optional<SecureBuffer> {
    IndKeyRecord* record = table.find(url);
    if (!record) return std::nullopt;
    if (record->key.empty()) record->key = decryptIndividualKey(record->sessionKey, record->ivB64, masterKey);
    return record->key;
  });
}

void IndividualKeyManager::addIndividualKey(ByteView key, bool isFile, ByteView masterKey, const std::string& path) {
  std::map<std::string, SecureBuffer> one;
  one.emplace(path, SecureBuffer(key));
  addIndividualKeys(one, isFile, masterKey);
}

void IndividualKeyManager::addIndividualKeys(const std::map<std::string, SecureBuffer>& keysByPath, bool isFile,
                                             ByteView masterKey) {
  if (keysByPath.empty()) return;
  _runInKeyFileLock([&] {
    loadIndividualKeys();
    std::vector<std::pair<std::string, IndKeyRecord>> entries;
    entries.reserve(keysByPath.size());
    for (const auto& [path, key] : keysByPath) {
      const std::string url = isFile ? getFileUrl(path) : getDirUrl(path);
      const Bytes iv = randomBytes(individualKeyIvLength);
      IndKeyRecord record;
      record.path = path;
      record.sessionKey = encryptIndividualKey(key, masterKey, iv);
      record.ivB64 = base64Encode(iv);
      record.key = key;
      entries.emplace_back(url, std::move(record));
    }
    _withTable([&](IndKeyTable& table) {
      for (auto& [url, record] : entries) table.insertOrAssign(url, std::move(record));
    });
    _save(nullptr);
  });
}

void IndividualKeyManager::removeIndividualKey(const std::string& path) {
  const std::string url = getFileUrl(path);
  _runInKeyFileLock([&] {
    const bool removed = _withTable([&](IndKeyTable& table) {
      if (!table.contains(url)) return false;
      IndKeyTable rest;
      for (auto& [entryUrl, record] : table)
        if (entryUrl != url) rest.insertOrAssign(entryUrl, std::move(record));
      table = std::move(rest);
      return true;
    });
    if (!removed) {
      debugPrint("Individual key for \"" + path + "\" does not exist, do nothing.");
      return;
    }
    _save(nullptr);
    debugPrint("Deleted individual key for " + path);
  });
}

void IndividualKeyManager::saveIndividualKeys(const IndKeyTable* table) {
  _runInKeyFileLock([&] { _save(table); });
}

void IndividualKeyManager::reEncryptIndividualKeys(ByteView oldMasterKey, ByteView newMasterKey) {
  // Inside the key-file lock: a save of an addition still on its way would
  // otherwise land after this one and put the keys encrypted with the old
  // master key back into the file.
  _runInKeyFileLock([&] {
    _withTable([&](IndKeyTable& table) {
      // Every entry is worked out before any is changed, so a failure
      // leaves the table as it was rather than half re-encrypted.
      struct Update {
        std::string sessionKey, ivB64;
        SecureBuffer key;
      };
      std::vector<Update> updates;
      updates.reserve(table.size());
      for (const auto& [url, record] : table) {
        SecureBuffer key =
            record.key.empty() ? decryptIndividualKey(record.sessionKey, record.ivB64, oldMasterKey) : record.key;
        const Bytes iv = randomBytes(individualKeyIvLength);
        updates.push_back({encryptIndividualKey(key, newMasterKey, iv), base64Encode(iv), std::move(key)});
      }
      std::size_t i = 0;
      for (auto& [url, record] : table) {
        record.sessionKey = std::move(updates[i].sessionKey);
        record.ivB64 = std::move(updates[i].ivB64);
        record.key = std::move(updates[i].key);
        ++i;
      }
    });
    _save(nullptr);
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
