#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nightdial {

/// Re-flows a text written with indentation and hard line breaks in the
/// program into paragraphs: lines are trimmed, consecutive non-empty lines
/// are joined with one space, empty lines separate paragraphs, and every
/// paragraph is broken into lines of at most 1000 characters after white
/// space. Paragraphs are joined with "\n\n" and the result is trimmed.
std::string wordWrap(std::string_view text);

namespace detail {

/// The line-breaking step of `wordWrap` on one paragraph, with the line
/// length as a parameter so that tests can compare it with a regular
/// expression on short inputs: every match of ".{1,limit}(\s+|$)" is
/// replaced by itself followed by "\n".
std::string breakLines(std::string_view paragraph, std::size_t limit);

}  // namespace detail
}  // namespace nightdial
