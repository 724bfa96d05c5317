#include "platform/url.h"

#include <glib.h>

#include <memory>

namespace nightdial {
namespace {

struct UriUnref {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using UriHandle = std::unique_ptr<GUri, UriUnref>;

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool isUnreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

bool isSubDelim(unsigned char c) {
  switch (c) {
    case '!': case '$': case '&': case '\'': case '(': case ')':
    case '*': case '+': case ',': case ';': case '=':
      return true;
    default:
      return false;
  }
}

char upperHex(char c) { return (c >= 'a' && c <= 'f') ? static_cast<char>(c - 'a' + 'A') : c; }

void appendEscape(std::string& out, unsigned char byte) {
  static constexpr char digits[] = "0123456789ABCDEF";
  out.push_back('%');
  out.push_back(digits[byte >> 4]);
  out.push_back(digits[byte & 0x0F]);
}

// Copies `text`, keeping the bytes `keep` allows and every escape already
// there (with upper-case digits), and percent-encoding every other byte.
template <typename Keep>
std::string encodeExcept(std::string_view text, Keep keep) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '%' && i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2])) {
      out.push_back('%');
      out.push_back(upperHex(text[i + 1]));
      out.push_back(upperHex(text[i + 2]));
      i += 2;
    } else if (c != '%' && keep(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      appendEscape(out, c);
    }
  }
  return out;
}

bool isPathChar(unsigned char c) { return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@' || c == '/'; }
bool isQueryChar(unsigned char c) { return isPathChar(c) || c == '?'; }

// A host is a registered name (unreserved characters, escapes and
// sub-delimiters; bytes of an international name), or an IP literal in
// brackets, which GLib hands over without them. Space, quote marks, angle
// brackets and the like can be none of these, though GLib lets them pass.
bool isHostText(std::string_view host) {
  for (unsigned char c : host)
    if (!(c >= 0x80 || isUnreserved(c) || isSubDelim(c) || c == '%' || c == ':')) return false;
  return true;
}

bool hasControlCharacter(std::string_view text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

std::string asciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

int defaultPort(const std::string& scheme) { return scheme == "https" ? 443 : 80; }

}  // namespace

std::optional<Url> Url::parse(std::string_view text) {
  if (hasControlCharacter(text)) return std::nullopt;
  const std::string input(text);
  GError* error = nullptr;
  // G_URI_FLAGS_ENCODED keeps the escapes as they are instead of decoding
  // them, so that an escaped "/" stays apart from a real one.
  UriHandle uri(g_uri_parse(input.c_str(), G_URI_FLAGS_ENCODED, &error));
  if (!uri) {
    g_clear_error(&error);
    return std::nullopt;
  }
  const char* scheme = g_uri_get_scheme(uri.get());
  const char* host = g_uri_get_host(uri.get());
  if (!scheme || !host || !*host || g_uri_get_userinfo(uri.get()) || !isHostText(host)) return std::nullopt;

  Url url;
  url._scheme = asciiLower(scheme);
  if (url._scheme != "http" && url._scheme != "https") return std::nullopt;
  url._host = asciiLower(host);
  // GLib hands an IPv6 literal over without its brackets, and a host name
  // with its escapes decoded. A ":" is therefore right only in an address
  // ("a%3Ab" is none), and a "%" only in an address's zone, which goes back
  // to its escaped form; left as they are, the text would not parse again.
  if (url._host.find(':') != std::string::npos) {
    if (!g_hostname_is_ip_address(host)) return std::nullopt;
    std::string literal;
    for (const char c : url._host) literal += c == '%' ? std::string("%25") : std::string(1, c);
    url._host = "[" + literal + "]";
  } else if (url._host.find('%') != std::string::npos) {
    return std::nullopt;
  }
  const int port = g_uri_get_port(uri.get());
  url._port = port > 0 ? port : defaultPort(url._scheme);
  url._path = encodeExcept(g_uri_get_path(uri.get()), isPathChar);
  if (url._path.empty() || url._path.front() != '/') url._path.insert(0, "/");
  if (const char* query = g_uri_get_query(uri.get())) url._query = encodeExcept(query, isQueryChar);
  if (const char* fragment = g_uri_get_fragment(uri.get())) url._fragment = encodeExcept(fragment, isQueryChar);
  return url;
}

std::string Url::origin() const {
  std::string out = _scheme + "://" + _host;
  if (_port != defaultPort(_scheme)) out += ":" + std::to_string(_port);
  return out;
}

bool Url::sameOrigin(const Url& other) const {
  return _scheme == other._scheme && _host == other._host && _port == other._port;
}

std::vector<std::string> Url::pathSegments() const {
  std::vector<std::string> segments;
  if (_path.size() <= 1) return segments;
  std::size_t start = 1;
  while (true) {
    const auto slash = _path.find('/', start);
    segments.push_back(_path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return segments;
}

std::string Url::withoutQueryAndFragment() const { return origin() + _path; }

std::string Url::text() const {
  std::string out = withoutQueryAndFragment();
  if (_query) out.append("?").append(*_query);
  if (_fragment) out.append("#").append(*_fragment);
  return out;
}

std::optional<Url> Url::resolve(std::string_view reference) const {
  if (hasControlCharacter(reference)) return std::nullopt;
  const std::string base = text();
  const std::string ref(reference);
  GError* error = nullptr;
  gchar* resolved = g_uri_resolve_relative(base.c_str(), ref.c_str(), G_URI_FLAGS_ENCODED, &error);
  if (!resolved) {
    g_clear_error(&error);
    return std::nullopt;
  }
  std::optional<Url> out = parse(resolved);
  g_free(resolved);
  return out;
}

std::string encodePathSegment(std::string_view segment) {
  return encodeExcept(segment, [](unsigned char c) { return isUnreserved(c); });
}

std::string encodePath(std::string_view path) {
  std::string out;
  std::size_t start = 0;
  while (true) {
    const auto slash = path.find('/', start);
    out += encodePathSegment(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    out.push_back('/');
    start = slash + 1;
  }
  return out;
}

std::string encodeDecodedPath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '/' || (c != '%' && isUnreserved(c)))
      out.push_back(ch);
    else
      appendEscape(out, c);
  }
  return out;
}

std::string percentDecode(std::string_view text) {
  auto value = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2])) {
      out.push_back(static_cast<char>(value(text[i + 1]) * 16 + value(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace nightdial
