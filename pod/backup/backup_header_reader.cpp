#include "pod/backup/backup_header_reader.h"

#include "pod/backup/backup_json_events.h"

namespace nightdial {
namespace {

using backup_json::Value;

/// The longest string shown in a message.
constexpr std::size_t kShownLength = 40;

std::string shownValue(const Value& value) {
  switch (value.kind) {
    case Value::Kind::null: return "null";
    case Value::Kind::boolean: return value.boolean ? "true" : "false";
    case Value::Kind::integer: return std::to_string(value.integer);
    case Value::Kind::unsignedInteger: return std::to_string(value.unsignedInteger);
    case Value::Kind::floating: return value.text.substr(0, kShownLength);
    case Value::Kind::object: return "{...}";
    case Value::Kind::array: return "[...]";
    case Value::Kind::string: break;
  }
  const bool cut = value.text.size() > kShownLength;
  const nlohmann::json text = cut ? value.text.substr(0, kShownLength) + "..." : value.text;
  // A cut may split a character: shown with a replacement character.
  return text.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void take(BackupHeaderMember& member, Value value) {
  member = BackupHeaderMember{};
  member.present = true;
  member.shown = shownValue(value);
  if (value.kind == Value::Kind::string) member.text = std::move(value.text);
  if (value.kind == Value::Kind::unsignedInteger) member.number = value.unsignedInteger;
}

class HeaderReader : public backup_json::EventReader {
 public:
  BackupHeaderFields fields;

 protected:
  void onValue(Value value) override {
    if (depth() == 0) {
      if (value.kind != Value::Kind::object) throw std::runtime_error("the contents are not a JSON object");
      return;
    }
    if (depth() == 1) {
      _inKdf = _inCipher = false;
      if (_key == "kdf") {
        fields.kdfIsObject = value.kind == Value::Kind::object;
        fields.kdfAlgorithm = fields.kdfIterations = fields.salt = {};
        _inKdf = fields.kdfIsObject;
      } else if (_key == "cipher") {
        fields.cipherIsObject = value.kind == Value::Kind::object;
        fields.cipherAlgorithm = fields.iv = {};
        _inCipher = fields.cipherIsObject;
      } else if (BackupHeaderMember* member = topMember()) {
        take(*member, std::move(value));
      }
      return;
    }
    if (depth() == 2 && _inKdf) {
      if (_innerKey == "algorithm") take(fields.kdfAlgorithm, std::move(value));
      if (_innerKey == "iterations") take(fields.kdfIterations, std::move(value));
      if (_innerKey == "salt") take(fields.salt, std::move(value));
    } else if (depth() == 2 && _inCipher) {
      if (_innerKey == "algorithm") take(fields.cipherAlgorithm, std::move(value));
      if (_innerKey == "iv") take(fields.iv, std::move(value));
    }
  }
  void onKey(std::string name) override {
    if (depth() == 1) _key = std::move(name);
    if (depth() == 2) _innerKey = std::move(name);
  }
  void onEnd() override {
    if (depth() == 2) _inKdf = _inCipher = false;
  }

 private:
  BackupHeaderMember* topMember() {
    if (_key == "magic") return &fields.magic;
    if (_key == "formatVersion") return &fields.formatVersion;
    if (_key == "appId") return &fields.appId;
    if (_key == "fileCount") return &fields.fileCount;
    if (_key == "keyFingerprint") return &fields.keyFingerprint;
    if (_key == "payload") return &fields.payload;
    return nullptr;
  }

  std::string _key;
  std::string _innerKey;
  bool _inKdf = false;
  bool _inCipher = false;
};

}  // namespace

BackupHeaderFields readBackupHeader(std::istream& json) {
  HeaderReader reader;
  nlohmann::json::sax_parse(json, &reader);
  return std::move(reader.fields);
}

}  // namespace nightdial
