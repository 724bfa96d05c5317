#include "app/constants/app_constants.h"

namespace nightdial {

std::string appTitleLines() {
  const std::string_view title = appTitle;
  const std::string_view from = " - ";
  std::string lines;
  std::size_t start = 0;
  // For "Nightdial - Privacy-First Fullscreen Clock" the match is at 9, so the first line is
  // "Nightdial" and start moves to 12. The hyphen in "Privacy-First" has no spaces round it and
  // stays.
  for (std::size_t at = title.find(from); at != std::string_view::npos; at = title.find(from, start)) {
    lines.append(title.substr(start, at - start)).push_back('\n');
    start = at + from.size();
  }
  lines.append(title.substr(start));
  return lines;
}

}  // namespace nightdial
