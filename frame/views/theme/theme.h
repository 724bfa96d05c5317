#pragma once

#include <cstdint>

#include "frame/views/theme/colour_scheme.h"

namespace nightdial {

/// The floating message at the window's bottom.
struct SnackBarTheme {
  std::uint32_t background = 0;
  std::uint32_t textColour = 0;
  /// Logical pixels.
  double fontSize = 14;
  double elevation = 6;
  double cornerRadius = 4;
  /// Whether it hovers above the bottom edge instead of sitting on it.
  bool floating = true;

  bool operator==(const SnackBarTheme&) const = default;
};

/// Shapes and spacing of the controls, in logical pixels.
struct ThemeShapes {
  double cardRadius = 12;
  double cardElevation = 1;
  /// Buttons with text; icon buttons are round.
  double buttonRadius = 20;
  double buttonPaddingX = 24;
  double buttonPaddingY = 8;
  double fieldRadius = 4;
  double fieldPadding = 12;
  double appBarElevation = 0;
  bool centreAppBarTitle = false;
  /// Dialogs are never wider than this; the dialog code reads it.
  double dialogMaxWidth = 560;

  bool operator==(const ThemeShapes&) const = default;
};

/// What the whole look of a window (or a part of it) is made from.
struct Theme {
  Brightness brightness = Brightness::light;
  ColourScheme colours;
  SnackBarTheme snackBar;
  ThemeShapes shapes;

  /// A Material 3 theme from a seed colour: the generated scheme, the
  /// standard shapes and a snack bar in the inverse surface colours.
  /// Throws std::invalid_argument for a seed whose scheme was not generated.
  static Theme fromSeed(std::uint32_t seed, Brightness brightness);

  bool operator==(const Theme&) const = default;
};

/// The frame's own themes.
class SolidTheme {
 public:
  /// The frame's dark theme: blue 500 (0xFF2196F3) as the seed, flat app
  /// bars with titles at the start, cards of radius 8 raised by 2, outlined
  /// fields of radius 8 with 16 inside, raised buttons of radius 8 with 32 by
  /// 16 inside, dialogs at most 500 wide.
  static const Theme& darkTheme();
};

}  // namespace nightdial
