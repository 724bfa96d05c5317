// Which GTK theme names stand for a dark desktop.
#include "platform/gtk/gtk_theme_name.h"

#include <gtest/gtest.h>

namespace nightdial {
namespace {

TEST(GtkThemeName, DarkByVariantOrSuffixWithTheVariableOverridingTheSetting) {
  struct Case {
    std::optional<std::string_view> variable;
    std::string_view setting;
    bool dark;
  };
  const Case cases[] = {
      {std::nullopt, "Adwaita", false},
      {std::nullopt, "Adwaita-dark", true},
      {std::nullopt, "Yaru-Dark", true},
      {std::nullopt, "HighContrast", false},
      {std::nullopt, "Darkness", false},  // "dark" inside the name is not a variant
      {std::nullopt, "-dark", false},     // a suffix with no theme before it
      {std::nullopt, "", false},
      {"Adwaita:dark", "Adwaita", true},
      {"Adwaita:DARK", "Adwaita", true},
      {"Adwaita-dark", "Adwaita", true},
      {"Adwaita-dark:", "Adwaita", true},
      {"Adwaita", "Adwaita-dark", false},  // GTK_THEME wins over the setting
      {"Adwaita:light", "Adwaita-dark", false},
      {"", "Adwaita-dark", true},  // an empty variable is ignored, as GTK does
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isDarkGtkTheme(c.variable, c.setting), c.dark)
        << "GTK_THEME=" << (c.variable ? std::string(*c.variable) : "(unset)") << " theme " << c.setting;
  }
}

}  // namespace
}  // namespace nightdial
