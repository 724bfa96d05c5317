#pragma once

// The JSON of a backup file read as a stream of events (nlohmann's SAX
// interface) rather than built into a tree: a header or payload that nests
// deeper than a backup's ever does is refused at the level where it passes
// the limit, and nothing is copied, compared or destroyed level by level.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace nightdial::backup_json {

/// The deepest nesting a backup's JSON is read to. The header's is 2 (its
/// "kdf" and "cipher" objects), the payload's 3 (an entry in "files").
inline constexpr std::size_t maxDepth = 8;

/// One value as it is met. Strings and numbers' texts come with it;
/// containers only say what they are.
struct Value {
  enum class Kind { null, boolean, integer, unsignedInteger, floating, string, object, array };
  Kind kind = Kind::null;
  bool boolean = false;
  std::int64_t integer = 0;
  std::uint64_t unsignedInteger = 0;
  /// A string's text (handed over, not copied) or a floating number's as written.
  std::string text;
};

/// The SAX handler's common part: counts the depth, refuses passing
/// `maxDepth`, turns a syntax error into std::runtime_error with the
/// parser's text, and hands each value and each end of a container to
/// the reader below. `depth()` is the depth of the container the value
/// sits in (0 for the document itself).
class EventReader {
 public:
  using Json = nlohmann::json;

  virtual ~EventReader() = default;

  bool null() { return scalar(Value{}); }
  bool boolean(bool value) {
    Value v;
    v.kind = Value::Kind::boolean;
    v.boolean = value;
    return scalar(std::move(v));
  }
  bool number_integer(Json::number_integer_t value) {
    Value v;
    v.kind = Value::Kind::integer;
    v.integer = value;
    return scalar(std::move(v));
  }
  bool number_unsigned(Json::number_unsigned_t value) {
    Value v;
    v.kind = Value::Kind::unsignedInteger;
    v.unsignedInteger = value;
    return scalar(std::move(v));
  }
  bool number_float(Json::number_float_t, const Json::string_t& raw) {
    Value v;
    v.kind = Value::Kind::floating;
    v.text = raw;
    return scalar(std::move(v));
  }
  bool string(Json::string_t& value) {
    Value v;
    v.kind = Value::Kind::string;
    v.text = std::move(value);
    return scalar(std::move(v));
  }
  bool binary(Json::binary_t&) { return scalar(Value{}); }
  bool start_object(std::size_t) { return open(Value::Kind::object); }
  bool start_array(std::size_t) { return open(Value::Kind::array); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(Json::string_t& name) {
    onKey(std::move(name));
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    throw std::runtime_error(error.what());
  }

 protected:
  std::size_t depth() const { return _depth; }
  /// A value inside the container at `depth()`, or a container beginning
  /// there (then `depth()` grows by one right after).
  virtual void onValue(Value value) = 0;
  /// The member name of the next value in the object at `depth()`.
  virtual void onKey(std::string name) = 0;
  /// The container at `depth()` has ended (`depth()` falls by one after).
  virtual void onEnd() = 0;

 private:
  bool scalar(Value value) {
    onValue(std::move(value));
    return true;
  }
  bool open(Value::Kind kind) {
    if (_depth == maxDepth)
      throw std::runtime_error("the contents nest deeper than " + std::to_string(maxDepth) + " levels");
    Value v;
    v.kind = kind;
    onValue(std::move(v));
    ++_depth;
    return true;
  }
  bool close() {
    onEnd();
    --_depth;
    return true;
  }

  std::size_t _depth = 0;
};

}  // namespace nightdial::backup_json
