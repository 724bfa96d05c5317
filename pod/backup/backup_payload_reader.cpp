#include "pod/backup/backup_payload_reader.h"

#include <optional>

#include "pod/backup/backup_json_events.h"

namespace nightdial {
namespace {

using backup_json::Value;

class PayloadReader : public backup_json::EventReader {
 public:
  std::vector<ParsedBackupEntry> entries;

 protected:
  void onValue(Value value) override {
    switch (depth()) {
      case 0:
        if (value.kind != Value::Kind::object) throw std::runtime_error("the payload is not a JSON object");
        return;
      case 1:
        if (_key != "files") return;
        // A later "files" stands for any earlier one.
        entries.clear();
        _inFiles = value.kind == Value::Kind::array;
        return;
      case 2:
        if (!_inFiles) return;
        _entry.reset();
        if (value.kind == Value::Kind::object) {
          _entry.emplace();
          _hasPath = _hasContent = false;
        } else {
          ParsedBackupEntry parsed;
          parsed.problem = "The backup entry is not an object.";
          entries.push_back(std::move(parsed));
        }
        return;
      case 3:
        if (_entry) member(std::move(value));
        return;
      default: return;
    }
  }
  void onKey(std::string name) override {
    if (depth() == 1) _key = std::move(name);
    if (depth() == 3) _member = std::move(name);
  }
  void onEnd() override {
    if (depth() == 2) _inFiles = false;
    if (depth() == 3 && _entry) {
      if (!_hasPath)
        _entry->problem = "The backup entry has no path.";
      else if (!_hasContent)
        _entry->problem = "The backup entry has no content.";
      entries.push_back(std::move(*_entry));
      _entry.reset();
    }
  }

 private:
  void member(Value value) {
    BackupEntry& entry = _entry->entry;
    const bool text = value.kind == Value::Kind::string;
    if (_member == "path") {
      _hasPath = text;
      entry.path = text ? std::move(value.text) : std::string();
    } else if (_member == "content") {
      _hasContent = text;
      entry.content = text ? std::move(value.text) : std::string();
    } else if (_member == "encrypted") {
      entry.encrypted = !(value.kind == Value::Kind::boolean && !value.boolean);
    } else if (_member == "large") {
      entry.large = value.kind == Value::Kind::boolean && value.boolean;
    }
  }

  std::string _key;
  std::string _member;
  bool _inFiles = false;
  std::optional<ParsedBackupEntry> _entry;
  bool _hasPath = false;
  bool _hasContent = false;
};

}  // namespace

std::vector<ParsedBackupEntry> readBackupPayload(std::string_view json) {
  PayloadReader reader;
  nlohmann::json::sax_parse(json.begin(), json.end(), &reader);
  return std::move(reader.entries);
}

}  // namespace nightdial
