#pragma once

#include <optional>
#include <string>

#include "platform/brightness.h"

namespace nightdial {

/// How the app picks its theme: follow the desktop, or always light or dark.
enum class ThemeMode { system, light, dark };

/// The stored form: "system", "light" or "dark".
std::string themeModeName(ThemeMode mode);

/// Reads the stored form. Only "light" and "dark" exactly name those modes;
/// nothing, any other text (even "Dark") is `system`.
ThemeMode themeModeFromStored(const std::optional<std::string>& stored);

/// The brightness the app shows in `mode` on a desktop of `platform`.
Brightness themeBrightness(ThemeMode mode, Brightness platform);

/// The mode a toggle moves to: from light or dark back to system; from
/// system to the opposite of the desktop.
ThemeMode nextThemeMode(ThemeMode mode, Brightness platform);

}  // namespace nightdial
