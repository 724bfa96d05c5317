#pragma once

#include <string>
#include <string_view>

namespace nightdial {

/// Spaces, tabs and line breaks: what trimmed() removes unless told otherwise.
inline constexpr std::string_view whiteSpace = " \t\r\n";
/// HTTP's optional white space around header values: spaces and tabs.
inline constexpr std::string_view httpWhiteSpace = " \t";

/// The text without the `spaces` at its start and end.
std::string_view trimmedView(std::string_view text, std::string_view spaces = whiteSpace);

/// The text without the spaces, tabs and line breaks at its start and end.
std::string trimmed(const std::string& text);

}  // namespace nightdial
