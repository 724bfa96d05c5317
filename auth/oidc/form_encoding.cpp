/*
 * Converts between name and value pairs and the text of a query or form body. Encoding escapes
 * both halves of a pair and joins them, and adding to a URL builds on that. Decoding splits the
 * text first and unescapes afterwards, so an escaped "&" or "=" stays part of its value.
 */
#include "auth/oidc/form_encoding.h"

#include "platform/url.h"

namespace nightdial {

std::string formEscape(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Made unsigned so that bytes from 0x80 up give valid table indexes: 0xC3 is written as "%C3".
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      out += hex[byte >> 4];
      out += hex[byte & 0x0F];
    }
  }
  return out;
}

std::string formEncode(const FormFields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    // Even a pair of empty texts writes "=", so the output is non-empty after the first field.
    if (!out.empty()) out += '&';
    out += formEscape(name);
    out += '=';
    out += formEscape(value);
  }
  return out;
}

std::string appendQuery(const std::string& url, const FormFields& fields) {
  const auto hash = url.find('#');
  std::string base = url.substr(0, hash);
  const std::string fragment = hash == std::string::npos ? "" : url.substr(hash);
  const std::string encoded = formEncode(fields);
  if (encoded.empty()) return url;
  // Adding c=2 to "/x?b=1#f" gives "/x?b=1&c=2#f". A base that already ends in "?" or "&" gets no
  // second separator.
  if (base.find('?') == std::string::npos) {
    base += '?';
  } else if (base.back() != '?' && base.back() != '&') {
    base += '&';
  }
  return base + encoded + fragment;
}

FormFields formDecode(std::string_view text) {
  FormFields fields;
  std::size_t start = 0;
  // The last part sets start to size + 1, which ends the loop. Empty text makes one pass and adds
  // nothing.
  while (start <= text.size()) {
    const auto end = std::min(text.find('&', start), text.size());
    const std::string_view part = text.substr(start, end - start);
    if (!part.empty()) {
      // Only the first "=" splits: "a=b=c" gives "a" and "b=c". A part without one becomes a name
      // with an empty value.
      const auto eq = part.find('=');
      std::string name(part.substr(0, eq));
      std::string value(eq == std::string_view::npos ? std::string_view{} : part.substr(eq + 1));
      // Done before percent-decoding, so that an escaped plus, "%2B", stays a plus.
      for (auto* s : {&name, &value})
        for (char& c : *s)
          if (c == '+') c = ' ';
      fields.emplace_back(percentDecode(name), percentDecode(value));
    }
    start = end + 1;
  }
  return fields;
}

}  // namespace nightdial
