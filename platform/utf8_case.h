#pragma once

#include <string>
#include <string_view>

namespace nightdial {

/// The UTF-8 text in lower case, character by character ("Ärger" gives
/// "ärger"), independent of the process's locale. Text that is not valid
/// UTF-8 has only its ASCII letters lowered.
std::string utf8ToLower(std::string_view text);

/// Only the ASCII letters A-Z lowered; every other byte stays.
std::string asciiToLower(std::string_view text);

}  // namespace nightdial
