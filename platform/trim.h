#pragma once

#include <string>

namespace nightdial {

/// The text without the spaces, tabs and line breaks at its start and end.
std::string trimmed(const std::string& text);

}  // namespace nightdial
