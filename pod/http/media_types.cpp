#include "pod/http/media_types.h"

#include <algorithm>
#include <cctype>

#include "platform/net/media_types.h"

namespace nightdial {
namespace {

/// The extension of the last path name (without query or fragment), in
/// lower case, with its dot; empty when there is none.
std::string lowerExtension(std::string_view nameOrUrl) {
  std::string_view name = nameOrUrl.substr(0, nameOrUrl.find_first_of("?#"));
  if (const auto slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string extension(name.substr(dot));
  std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
  return extension;
}

}  // namespace

std::optional<std::string> podMediaType(std::string_view nameOrUrl) {
  // Every document the app writes itself is Turtle; a machine without the
  // shared MIME database must still be able to store it.
  if (lowerExtension(nameOrUrl) == ".ttl") return "text/turtle";
  return mediaTypeForName(nameOrUrl);
}

}  // namespace nightdial
