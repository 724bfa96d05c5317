#pragma once

#include <optional>
#include <string>
#include <vector>

namespace nightdial {

/// The key-value preferences store: the device-local home of every user
/// choice. Values are kept in memory after the first read; a setter changes
/// the memory at once and the file soon after, off the UI thread.
///
/// A getter answers nothing when the key is missing or holds another kind
/// of value than the one asked for, so that a hand-edited or older file
/// never stops the start.
class PrefsStore {
 public:
  virtual ~PrefsStore() = default;

  virtual std::optional<bool> getBool(const std::string& key) const = 0;
  virtual std::optional<long long> getInt(const std::string& key) const = 0;
  /// Integers stored under the key are read as reals too.
  virtual std::optional<double> getDouble(const std::string& key) const = 0;
  virtual std::optional<std::string> getString(const std::string& key) const = 0;
  virtual std::optional<std::vector<std::string>> getStringList(const std::string& key) const = 0;
  virtual bool contains(const std::string& key) const = 0;

  virtual void setBool(const std::string& key, bool value) = 0;
  virtual void setInt(const std::string& key, long long value) = 0;
  virtual void setDouble(const std::string& key, double value) = 0;
  virtual void setString(const std::string& key, const std::string& value) = 0;
  virtual void setStringList(const std::string& key, const std::vector<std::string>& value) = 0;
  virtual void remove(const std::string& key) = 0;

  /// When the stored file could not be used and the defaults are in use: a
  /// message for the user saying so and where the damaged copy is. None
  /// when the file was fine or there was none.
  virtual std::optional<std::string> resetNotice() const { return std::nullopt; }

  /// Blocks until every change made so far is on disk. For shutdown and tests;
  /// never called on the UI thread in normal operation.
  virtual void flush() = 0;
};

}  // namespace nightdial
