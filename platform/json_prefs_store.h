#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/prefs_store.h"

namespace nightdial {

/// The preferences store on this device: one JSON object in `prefs.json`
/// inside a folder (settings::dataDir() unless another is given).
///
/// The file is read once, on first use or by an explicit `load()`, and the
/// values are then kept in memory: getters never touch the disk. Every change
/// updates the memory at once and wakes a writer thread of the store's own,
/// which writes the newest state with an atomic replace (temporary file in
/// the same folder, fsync, rename over `prefs.json`, fsync of the folder).
/// Quick changes may share one write; the last state always reaches the disk.
///
/// The file is written as compact JSON. A file that cannot be read, is not a
/// JSON object, is larger than `maxFileSize` or nests deeper than `maxDepth`
/// is renamed aside to `prefs.json.corrupt-<UTC time>` (never deleted) and
/// the store starts empty. Members of a kind the store does not know
/// (objects, null, lists holding more than strings) read as missing but are
/// written back untouched. A change that would make the file larger than the
/// store reads back is refused. A failed write is logged; the values stay in
/// memory and go out with the next write. Safe to use from any thread.
class JsonPrefsStore final : public PrefsStore {
 public:
  /// The name of the file inside the folder.
  static constexpr const char* fileName = "prefs.json";
  /// The largest file the store reads, in bytes.
  static constexpr std::size_t maxFileSize = 8 * 1024 * 1024;
  /// The deepest nesting of objects and lists the store reads; the top
  /// object is the first level.
  static constexpr int maxDepth = 64;
  /// A temporary file of a write this much older than now belongs to a
  /// write that was killed; the first write of a store removes such files.
  static constexpr std::chrono::seconds staleTemporaryAge{600};

  /// The store in settings::dataDir().
  JsonPrefsStore();
  /// The store in `folder` (created with mode 0700 at the first write).
  explicit JsonPrefsStore(std::filesystem::path folder);
  /// Waits until the last state is on disk, then stops the writer.
  ~JsonPrefsStore() override;
  JsonPrefsStore(const JsonPrefsStore&) = delete;
  JsonPrefsStore& operator=(const JsonPrefsStore&) = delete;

  /// Reads the file now rather than at first use. Later calls do nothing.
  void load();

  /// Reads the file first if that is still to do.
  std::optional<std::string> resetNotice() const override;

  /// The full path of `prefs.json`.
  std::filesystem::path filePath() const { return _folder / fileName; }

  std::optional<bool> getBool(const std::string& key) const override;
  std::optional<long long> getInt(const std::string& key) const override;
  std::optional<double> getDouble(const std::string& key) const override;
  std::optional<std::string> getString(const std::string& key) const override;
  std::optional<std::vector<std::string>> getStringList(const std::string& key) const override;
  bool contains(const std::string& key) const override;

  void setBool(const std::string& key, bool value) override;
  void setInt(const std::string& key, long long value) override;
  /// A value that JSON cannot hold (NaN, infinity) is refused with a warning
  /// in the log; the key keeps its previous value.
  void setDouble(const std::string& key, double value) override;
  /// A string or list that would make the file larger than `maxFileSize`
  /// is refused with a warning in the log; the key keeps its previous value.
  void setString(const std::string& key, const std::string& value) override;
  void setStringList(const std::string& key, const std::vector<std::string>& value) override;
  void remove(const std::string& key) override;

  void flush() override;

 private:
  /// Reads the file when that has not happened yet. Needs `_mutex` held.
  void loadLocked() const;
  /// The member under `key` after loading, or null when there is none.
  const nlohmann::json* findLocked(const std::string& key) const;
  void put(const std::string& key, nlohmann::json value);
  void writerLoop();
  /// Writes `text` as the new file; answers whether it reached the disk.
  bool writeFile(const std::string& text);
  /// Renames a file that could not be used out of the way.
  bool moveAside() const;
  /// Removes temporary files that writes killed before their rename left
  /// in the folder (older than `staleTemporaryAge`, so that a write of
  /// another instance still under way keeps its file).
  void removeStaleTemporaries() const;

  std::filesystem::path _folder;

  mutable std::mutex _mutex;
  std::condition_variable _changed;
  std::condition_variable _written;
  // Everything below is guarded by `_mutex`.
  mutable bool _loaded = false;
  /// A file that could not be used still sits at `prefs.json` because moving
  /// it aside failed; it must not be overwritten until it has been moved.
  mutable bool _asidePending = false;
  /// What the user is told about an unusable file (see resetNotice).
  mutable std::optional<std::string> _resetNotice;
  mutable nlohmann::json _values = nlohmann::json::object();
  /// Counts changes; the writer has handled every change up to `_writtenVersion`.
  std::uint64_t _version = 0;
  std::uint64_t _writtenVersion = 0;
  bool _stopping = false;
  /// Touched by the writer thread only.
  bool _staleTemporariesChecked = false;

  std::thread _writer;
};

}  // namespace nightdial
