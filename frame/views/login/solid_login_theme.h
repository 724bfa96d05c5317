#pragma once

#include <cstdint>

namespace nightdial {

/// The nine colours of the login screen for one brightness, as 0xAARRGGBB.
struct SolidLoginThemeMode {
  /// The panel; the base of a message's background.
  std::uint32_t backgroundColor = 0xFFFFFFFF;
  /// The card around the panel; the known-servers list.
  std::uint32_t cardColor = 0xFFFFFFFF;
  std::uint32_t shadowColor = 0x73000000;
  /// The heading; a message's "OK" action.
  std::uint32_t titleTextColor = 0xFF000000;
  /// The server text, the checkbox label, "Try another WebID", messages, list
  /// items and the floating label.
  std::uint32_t textColor = 0xFF000000;
  /// The server field's label, hint and drop-down arrow.
  std::uint32_t hintTextColor = 0xFF9E9E9E;
  /// The divider under the logo; a message's border.
  std::uint32_t dividerColor = 0xFF9E9E9E;
  /// The server field's underline.
  std::uint32_t inputBorderColor = 0xFF9E9E9E;
  std::uint32_t versionTextColor = 0xFF9E9E9E;

  bool operator==(const SolidLoginThemeMode&) const = default;
};

/// The login screen's two colour sets.
struct SolidLoginTheme {
  SolidLoginThemeMode lightMode;
  SolidLoginThemeMode darkMode{0xFF121212, 0xFF1E1E1E, 0xDD000000, 0xFFFFFFFF, 0xFFFFFFFF,
                               0xFF9E9E9E, 0xFF616161, 0xFF757575, 0xFF9E9E9E};

  const SolidLoginThemeMode& forDark(bool dark) const { return dark ? darkMode : lightMode; }
};

/// How the login screen's messages look. A colour equal to opaque black
/// stands for the colour set's own (`textColor` for the text,
/// `titleTextColor` for the action).
struct SnackbarConfig {
  std::uint32_t textColor = 0xFF000000;
  std::uint32_t actionTextColor = 0xFF000000;
  int durationSeconds = 3;
  double borderRadius = 10;
};

/// The message colours for a colour set: the configured ones, with opaque
/// black standing for the set's own.
inline std::uint32_t snackbarTextColour(const SnackbarConfig& config, const SolidLoginThemeMode& mode) {
  return config.textColor == 0xFF000000 ? mode.textColor : config.textColor;
}
inline std::uint32_t snackbarActionColour(const SnackbarConfig& config, const SolidLoginThemeMode& mode) {
  return config.actionTextColor == 0xFF000000 ? mode.titleTextColor : config.actionTextColor;
}

}  // namespace nightdial
