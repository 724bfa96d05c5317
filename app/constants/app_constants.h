#pragma once

#include <cstdint>
#include <string>

#include "platform/gtk/brightness.h"

namespace nightdial {

/// The app's title: the window title, the themed root's title and, split at
/// " - ", the heading of the login screen and the About dialog.
inline constexpr const char* appTitle = "Nightdial - Privacy-First Fullscreen Clock";

/// appTitle with every " - " replaced by a line break.
std::string appTitleLines();


struct SnackBarStyle {
  std::uint32_t background = 0;
  std::uint32_t textColour = 0;
  double fontSize = 14;
  double elevation = 0;
  double cornerRadius = 0;
  bool floating = false;
};

struct ThemeSpec {
  std::uint32_t seed = 0;
  Brightness brightness = Brightness::light;
  /// A surface colour that replaces the generated one (the clocks' pure black).
  std::uint32_t surfaceOverride = 0;
  bool hasSurfaceOverride = false;
  /// The toolkit's newest design generation.
  bool newestDesign = true;
  SnackBarStyle snackBar;
};

/// The app's light theme.
const ThemeSpec& appLightTheme();
/// The dark theme of the fullscreen and desktop clocks, on pure black.
const ThemeSpec& clockTheme();

}  // namespace nightdial
