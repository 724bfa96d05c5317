/*
 * Decides from names alone whether a theme is dark, without loading it; a non-empty variable
 * settles the answer and the setting is then not consulted.
 */
#include "platform/gtk/gtk_theme_name.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace nightdial {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  // Taking unsigned char matters: tolower is undefined for negative values, which bytes above 127
  // can be.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool endsWithDark(std::string_view name) {
  constexpr std::string_view suffix = "-dark";
  const std::string folded = lower(name);
  // The strict comparison means a bare "-dark" with no name before it does not count.
  return folded.size() > suffix.size() && folded.compare(folded.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

bool isDarkGtkTheme(std::optional<std::string_view> gtkThemeVariable, std::string_view themeName) {
  // GTK ignores an empty GTK_THEME, and so does this.
  if (gtkThemeVariable && !gtkThemeVariable->empty()) {
    const std::string_view value = *gtkThemeVariable;
    const auto colon = value.find(':');
    if (colon != std::string_view::npos) {
      if (lower(value.substr(colon + 1)) == "dark") return true;
      // Another variant leaves the decision to the base name: "Yaru-dark:x" is dark, "Yaru:x" is
      // not.
      return endsWithDark(value.substr(0, colon));
    }
    return endsWithDark(value);
  }
  return endsWithDark(themeName);
}

}  // namespace nightdial
