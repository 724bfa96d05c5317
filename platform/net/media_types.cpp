#include "platform/net/media_types.h"

#include <gio/gio.h>

namespace nightdial {

std::optional<std::string> mediaTypeForName(std::string_view nameOrUrl) {
  std::string name(nameOrUrl.substr(0, nameOrUrl.find_first_of("?#")));
  if (const auto slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
  if (name.find('.') == std::string::npos) return std::nullopt;
  gboolean uncertain = FALSE;
  gchar* type = g_content_type_guess(name.c_str(), nullptr, 0, &uncertain);
  if (!type) return std::nullopt;
  gchar* mime = g_content_type_get_mime_type(type);
  g_free(type);
  if (!mime) return std::nullopt;
  std::string result = mime;
  g_free(mime);
  // GLib answers the generic binary type, marked uncertain, for an unknown
  // extension; that is "no entry" here.
  if (uncertain && result == "application/octet-stream") return std::nullopt;
  return result;
}

}  // namespace nightdial
