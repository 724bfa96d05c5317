#include "platform/gtk/gtk_theme_name.h"

#include <string>

#include "platform/utf8_case.h"

namespace nightdial {
namespace {

bool endsWithDark(std::string_view name) {
  constexpr std::string_view suffix = "-dark";
  const std::string folded = asciiToLower(name);
  return folded.size() > suffix.size() && folded.compare(folded.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

bool isDarkGtkTheme(std::optional<std::string_view> gtkThemeVariable, std::string_view themeName) {
  // GTK ignores an empty GTK_THEME, and so does this.
  if (gtkThemeVariable && !gtkThemeVariable->empty()) {
    const std::string_view value = *gtkThemeVariable;
    const auto colon = value.find(':');
    if (colon != std::string_view::npos) {
      if (asciiToLower(value.substr(colon + 1)) == "dark") return true;
      return endsWithDark(value.substr(0, colon));
    }
    return endsWithDark(value);
  }
  return endsWithDark(themeName);
}

}  // namespace nightdial
