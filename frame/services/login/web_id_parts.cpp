#include "frame/services/login/web_id_parts.h"

#include <glib.h>

#include <memory>

namespace nightdial {
namespace {

struct UriUnref {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::optional<WebIdParts> WebIdParts::tryParse(const std::string& text) {
  if (text.empty()) return std::nullopt;
  // Any absolute URI with a host will do (not only http and https), so the
  // general RFC 3986 parser is used here rather than the app's http URL
  // type. A text without a scheme parses as a relative reference and has no
  // host, as a WebID must have.
  GError* error = nullptr;
  std::unique_ptr<GUri, UriUnref> uri(g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, &error));
  if (!uri) {
    g_clear_error(&error);
    return std::nullopt;
  }
  const char* host = g_uri_get_host(uri.get());
  if (!host || !*host) return std::nullopt;
  WebIdParts parts;
  parts.webId = text;
  const char* scheme = g_uri_get_scheme(uri.get());
  parts.scheme = scheme && *scheme ? scheme : "https";
  parts.host = host;
  const int port = g_uri_get_port(uri.get());
  parts.port = port > 0 ? port : 0;
  std::string path = g_uri_get_path(uri.get());
  while (startsWith(path, "/")) path.erase(0, 1);
  parts.username = path.substr(0, path.find('/'));
  return parts;
}

std::string WebIdParts::hostWithUsername() const { return username.empty() ? host : host + "/" + username; }

std::string WebIdParts::serverUri() const {
  std::string uri = scheme + "://" + host;
  if (port != 0 && port != 80 && port != 443) uri += ":" + std::to_string(port);
  return uri;
}

std::string WebIdParts::profileCardUrl() const {
  if (username.empty()) return webId;
  return scheme + "://" + host + "/" + username + "/profile/card#";
}

std::string formatWebIdForDisplay(const std::string& webId) {
  if (auto parts = WebIdParts::tryParse(webId)) return parts->hostWithUsername();
  std::string text = webId;
  if (startsWith(text, "https://"))
    text.erase(0, 8);
  else if (startsWith(text, "http://"))
    text.erase(0, 7);
  if (endsWith(text, "/profile/card#me")) text.erase(text.size() - 16);
  return text;
}

}  // namespace nightdial
