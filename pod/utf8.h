#pragma once

#include <string_view>

namespace nightdial {

/// Whether `text` is well-formed UTF-8: no stray continuation bytes, no
/// overlong forms, no surrogates (U+D800..U+DFFF) and nothing above
/// U+10FFFF. A NUL character is allowed, because RDF literals may hold it
/// (GLib's validator refuses it, which is why this check exists).
bool isValidUtf8(std::string_view text);

}  // namespace nightdial
