/*
 * Splits a URL with GLib into an origin and still-encoded path segments, leaving decodeSegment to
 * run on single segments afterwards, so that an escaped slash (%2F) does not act as a separator.
 */
#include "pod/uri_parts.h"

#include <glib.h>

namespace nightdial {

std::optional<UriParts> parseUriParts(std::string_view url) {
  const std::string text(url);
  GError* error = nullptr;
  GUri* uri = g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, &error);
  if (!uri) {
    g_clear_error(&error);
    return std::nullopt;
  }
  const char* scheme = g_uri_get_scheme(uri);
  const char* host = g_uri_get_host(uri);
  if (!scheme || !host || !*host) {
    g_uri_unref(uri);
    return std::nullopt;
  }
  UriParts parts;
  const std::string schemeText(scheme);
  std::string hostText(host);
  // GLib hands an IPv6 literal over without its brackets.
  if (hostText.find(':') != std::string::npos) hostText = "[" + hostText + "]";
  parts.origin = schemeText + "://" + hostText;
  const int port = g_uri_get_port(uri);
  const bool defaultPort = (schemeText == "http" && port == 80) || (schemeText == "https" && port == 443);
  // GLib answers -1 when the URL names no port. With https, 8443 is appended as ":8443" while 443
  // is dropped, so both spellings of a default port give one origin.
  if (port > 0 && !defaultPort) parts.origin += ":" + std::to_string(port);

  // Copied before the unref, because the string belongs to the GUri.
  std::string path(g_uri_get_path(uri));
  g_uri_unref(uri);
  if (!path.empty() && path.front() == '/') path.erase(0, 1);
  if (!path.empty()) {
    std::size_t start = 0;
    while (true) {
      const auto slash = path.find('/', start);
      // For "a/b/" this pushes "a", "b" and ""; on the last pass slash is npos and substr clamps
      // the length.
      parts.segments.push_back(path.substr(start, slash - start));
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
  }
  return parts;
}

std::string decodeSegment(const std::string& segment) {
  gchar* decoded = g_uri_unescape_string(segment.c_str(), nullptr);
  if (!decoded) return segment;
  std::string out(decoded);
  g_free(decoded);
  return out;
}

}  // namespace nightdial
