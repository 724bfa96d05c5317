#include "platform/outside_json.h"

namespace nightdial {
namespace {

using json = nlohmann::json;

/// Reads the document through without keeping anything, and stops at the
/// first container that opens too deep or at the first syntax error. The
/// parser itself keeps its state in a vector, not on the stack, so this
/// pass is safe at any depth.
class DepthCheck final : public nlohmann::json_sax<json> {
 public:
  explicit DepthCheck(int maxDepth) : _maxDepth(maxDepth) {}

  bool tooDeep() const { return _tooDeep; }

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return open(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool open() {
    if (++_depth > _maxDepth) {
      _tooDeep = true;
      return false;
    }
    return true;
  }
  bool close() {
    --_depth;
    return true;
  }

  int _maxDepth;
  int _depth = 0;
  bool _tooDeep = false;
};

}  // namespace

json parseOutsideJson(std::string_view text, std::size_t maxBytes, int maxDepth) {
  if (text.size() > maxBytes)
    throw OutsideJsonError("is larger than " + std::to_string(maxBytes) + " bytes (" + std::to_string(text.size()) +
                           ")");
  DepthCheck check(maxDepth);
  if (!json::sax_parse(text, &check)) {
    if (check.tooDeep()) throw OutsideJsonError("nests deeper than " + std::to_string(maxDepth) + " levels");
    throw OutsideJsonError("is not JSON");
  }
  json value = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) throw OutsideJsonError("is not JSON");
  return value;
}

json parseOutsideJsonOrDiscarded(std::string_view text, std::size_t maxBytes, std::string* problem, int maxDepth) {
  try {
    return parseOutsideJson(text, maxBytes, maxDepth);
  } catch (const OutsideJsonError& error) {
    if (problem) *problem = error.what();
    return json(json::value_t::discarded);
  }
}

}  // namespace nightdial
