#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nightdial {

/// The media type of a Pod file name or URL by its extension, for `auto`
/// uploads and for the check before a write. The app's own document types
/// (".ttl" in any letter case is Turtle) are known here whatever the
/// system's MIME database holds; every other extension is looked up there.
/// Nothing when the extension is unknown.
std::optional<std::string> podMediaType(std::string_view nameOrUrl);

}  // namespace nightdial
