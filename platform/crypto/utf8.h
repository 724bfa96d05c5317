#pragma once

#include <string>
#include <string_view>

namespace nightdial {

/// The bytes as UTF-8 text, with every malformed sequence replaced by
/// U+FFFD (the replacement character). Well-formed text, NUL bytes included,
/// comes back unchanged.
std::string toValidUtf8(std::string_view bytes);

}  // namespace nightdial
