#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nightdial {

/// The media type of a file name or URL, taken from its extension with the
/// system's shared MIME database; nothing when the extension is unknown.
/// A query or fragment of a URL is ignored.
std::optional<std::string> mediaTypeForName(std::string_view nameOrUrl);

}  // namespace nightdial
