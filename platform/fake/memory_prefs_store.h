/*
 * Keeps preferences in a map from key to a variant, whose active alternative records the kind that
 * was stored. The typed setters go through put, which also appends the key to a write log, and the
 * getters go through get, which answers only when the kind matches. getDouble alone accepts a
 * second kind.
 */
#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/prefs_store.h"

namespace nightdial {

/// A preferences store in memory, for unit tests. Same kind rules as the
/// real store: a getter of another kind answers nothing.
class MemoryPrefsStore final : public PrefsStore {
 public:
  using Value = std::variant<bool, long long, double, std::string, std::vector<std::string>>;

  std::optional<bool> getBool(const std::string& key) const override { return get<bool>(key); }
  std::optional<long long> getInt(const std::string& key) const override { return get<long long>(key); }
  std::optional<double> getDouble(const std::string& key) const override;
  std::optional<std::string> getString(const std::string& key) const override { return get<std::string>(key); }
  std::optional<std::vector<std::string>> getStringList(const std::string& key) const override {
    return get<std::vector<std::string>>(key);
  }
  bool contains(const std::string& key) const override { return _values.count(key) > 0; }

  void setBool(const std::string& key, bool value) override { put(key, value); }
  void setInt(const std::string& key, long long value) override { put(key, value); }
  void setDouble(const std::string& key, double value) override { put(key, value); }
  void setString(const std::string& key, const std::string& value) override { put(key, value); }
  void setStringList(const std::string& key, const std::vector<std::string>& value) override { put(key, value); }
  void remove(const std::string& key) override {
    // The key is logged even when it was not stored, so the write log shows requests rather than
    // actual changes.
    _values.erase(key);
    _writes.push_back(key);
  }
  // Nothing to do: a written value is in the map as soon as its setter returns.
  void flush() override {}

  /// Every key written or removed, in order (for tests of write order).
  const std::vector<std::string>& writes() const { return _writes; }
  const std::map<std::string, Value>& values() const { return _values; }

 private:
  template <class T>
  std::optional<T> get(const std::string& key) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    // get_if gives null when another kind is stored, so a mismatch reads like a missing key
    // instead of throwing.
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return std::nullopt;
  }
  void put(const std::string& key, Value value) {
    // Replaces the kind along with the value: after setInt and then setString on one key, getInt
    // answers nothing.
    _values[key] = std::move(value);
    _writes.push_back(key);
  }

  std::map<std::string, Value> _values;
  std::vector<std::string> _writes;
};

inline std::optional<double> MemoryPrefsStore::getDouble(const std::string& key) const {
  if (auto d = get<double>(key)) return d;
  // A stored integer also reads as a double, so setInt with 3 makes getDouble answer 3.0. The
  // reverse does not hold: getInt on a stored 3.5 answers nothing.
  if (auto i = get<long long>(key)) return static_cast<double>(*i);
  return std::nullopt;
}

}  // namespace nightdial
