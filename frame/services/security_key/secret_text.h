#pragma once

#include <string.h>

#include <map>
#include <string>
#include <string_view>

namespace nightdial {

/// Overwrites the characters of `text` with zeros (in a way the compiler
/// keeps) and empties it: for copies of a security key or password once
/// they have been handed on.
inline void wipeSecret(std::string& text) {
  if (!text.empty()) explicit_bzero(text.data(), text.size());
  text.clear();
}

/// The values of a secure form by field name. The texts are secrets: they
/// are wiped when the values go, and are never copied by this class.
class SecretValues {
 public:
  SecretValues() = default;
  SecretValues(const SecretValues&) = delete;
  SecretValues& operator=(const SecretValues&) = delete;
  ~SecretValues() { wipe(); }

  void set(const std::string& name, std::string_view value) {
    auto& slot = _values[name];
    wipeSecret(slot);
    slot.assign(value.data(), value.size());
  }
  /// The value of a field, or null when the field has none.
  const std::string* get(const std::string& name) const {
    const auto found = _values.find(name);
    return found == _values.end() ? nullptr : &found->second;
  }
  bool has(const std::string& name) const { return _values.count(name) > 0; }
  /// Wipes every value; the names stay, with empty texts.
  void wipe() {
    for (auto& [name, value] : _values) wipeSecret(value);
  }

 private:
  std::map<std::string, std::string> _values;
};

}  // namespace nightdial
