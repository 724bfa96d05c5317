#pragma once

#include <optional>
#include <string_view>

namespace nightdial {

/// Whether the GTK theme in use is a dark one, told by its name the way GTK
/// picks it: the GTK_THEME environment variable, when set, names the theme
/// ("Adwaita:dark" is Adwaita's dark variant) and overrides the
/// gtk-theme-name setting; otherwise the setting names it. A theme whose name
/// ends in "-dark" ("Adwaita-dark", "Yaru-dark") or a ":dark" variant counts
/// as dark; case does not matter.
/// `gtkThemeVariable` is the variable's value, or nothing when it is unset.
bool isDarkGtkTheme(std::optional<std::string_view> gtkThemeVariable, std::string_view themeName);

}  // namespace nightdial
