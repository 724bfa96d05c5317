#include "auth/account/json_secret_body.h"

#include <cstdio>

namespace nightdial {
namespace {

/// Bytes the escaped form of `text` takes as a JSON string, quotes included.
std::size_t escapedSize(std::string_view text) {
  std::size_t size = 2;
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\' || c == '\n' || c == '\r' || c == '\t' || c == '\b' || c == '\f') size += 2;
    else if (c < 0x20) size += 6;
    else size += 1;
  }
  return size;
}

/// Writes the JSON string of `text` at `out` and answers the byte after it.
/// Bytes of 0x80 and above pass unchanged: JSON texts are UTF-8.
std::uint8_t* writeEscaped(std::uint8_t* out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  *out++ = '"';
  for (const unsigned char c : text) {
    switch (c) {
      case '"': *out++ = '\\'; *out++ = '"'; break;
      case '\\': *out++ = '\\'; *out++ = '\\'; break;
      case '\n': *out++ = '\\'; *out++ = 'n'; break;
      case '\r': *out++ = '\\'; *out++ = 'r'; break;
      case '\t': *out++ = '\\'; *out++ = 't'; break;
      case '\b': *out++ = '\\'; *out++ = 'b'; break;
      case '\f': *out++ = '\\'; *out++ = 'f'; break;
      default:
        if (c < 0x20) {
          for (const char k : {'\\', 'u', '0', '0'}) *out++ = static_cast<std::uint8_t>(k);
          *out++ = static_cast<std::uint8_t>(hex[c >> 4]);
          *out++ = static_cast<std::uint8_t>(hex[c & 0xf]);
        } else {
          *out++ = c;
        }
    }
  }
  *out++ = '"';
  return out;
}

}  // namespace

SecureBuffer jsonSecretBody(const std::vector<std::pair<std::string_view, std::string_view>>& members) {
  std::size_t size = 2;
  for (const auto& [name, value] : members) size += escapedSize(name) + 1 + escapedSize(value) + 1;
  if (!members.empty()) size -= 1;
  SecureBuffer body(size);
  std::uint8_t* out = body.data();
  *out++ = '{';
  bool first = true;
  for (const auto& [name, value] : members) {
    if (!first) *out++ = ',';
    first = false;
    out = writeEscaped(out, name);
    *out++ = ':';
    out = writeEscaped(out, value);
  }
  *out++ = '}';
  return body;
}

}  // namespace nightdial
