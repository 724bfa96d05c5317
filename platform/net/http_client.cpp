/*
 * Keeps header fields as a flat list of pairs and finds them by a linear scan that ignores case.
 * Setting a field removes it and then appends, so a replaced field moves to the end of the list.
 * Lookups return copies, which stay valid when the list changes later.
 */
#include "platform/net/http_client.h"

#include <algorithm>
#include <cctype>

namespace nightdial {
namespace {

bool sameName(std::string_view a, std::string_view b) {
  // The size check comes first because std::equal reads as many characters of b as a has. The
  // casts are needed since std::tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

HttpHeaders::HttpHeaders(std::initializer_list<std::pair<std::string, std::string>> fields) {
  for (const auto& [name, value] : fields) add(name, value);
}

void HttpHeaders::set(std::string_view name, std::string_view value) {
  remove(name);
  add(name, value);
}

void HttpHeaders::add(std::string_view name, std::string_view value) {
  _fields.emplace_back(std::string(name), std::string(value));
}

void HttpHeaders::remove(std::string_view name) {
  std::erase_if(_fields, [&](const auto& field) { return sameName(field.first, name); });
}

std::optional<std::string> HttpHeaders::get(std::string_view name) const {
  for (const auto& field : _fields)
    if (sameName(field.first, name)) return field.second;
  return std::nullopt;
}

std::vector<std::string> HttpHeaders::getAll(std::string_view name) const {
  std::vector<std::string> values;
  for (const auto& field : _fields)
    if (sameName(field.first, name)) values.push_back(field.second);
  return values;
}

HttpBody bodyFromText(std::string_view text) { return HttpBody(text.begin(), text.end()); }

}  // namespace nightdial
