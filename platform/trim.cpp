/*
 * Copies the span from the first to the last non-blank character; all-blank text gives an empty
 * string.
 */
#include "platform/trim.h"

namespace nightdial {

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace nightdial
