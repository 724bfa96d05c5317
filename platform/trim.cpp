#include "platform/trim.h"

namespace nightdial {

std::string_view trimmedView(std::string_view text, std::string_view spaces) {
  const auto first = text.find_first_not_of(spaces);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(spaces);
  return text.substr(first, last - first + 1);
}

std::string trimmed(const std::string& text) { return std::string(trimmedView(text)); }

}  // namespace nightdial
