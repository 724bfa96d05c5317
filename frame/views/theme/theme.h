#pragma once

#include <array>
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

/// The markdown tooltip's panel and its text.
struct TooltipTheme {
  std::uint32_t background = 0xFFF5F5F5;
  std::uint32_t textColour = 0xDE000000;
  /// Logical pixels.
  double cornerRadius = 25;
  double padding = 10;

  bool operator==(const TooltipTheme&) const = default;
};

/// The grey message box inside a page and the busy dialog: the same in
/// every theme, white text on grey and on a dark panel.
struct MessageTheme {
  /// The grey of 0xFFA0A0A0 at a tone where white text reads at 4.5 : 1.
  std::uint32_t boxBackground = 0xFF737373;
  std::uint32_t boxText = 0xFFFFFFFF;
  double boxRadius = 20;
  std::uint32_t busyPanel = 0xEB212121;
  std::uint32_t busyText = 0xFFFFFFFF;
  /// A success's and a failure's snack bar (the account dialogs'): a green
  /// and a red dark enough for their white text to read at 4.5 : 1 or more.
  std::uint32_t successBackground = 0xFF2E7D32;
  std::uint32_t failureBackground = 0xFFD32F2F;
  std::uint32_t outcomeText = 0xFFFFFFFF;
  /// The busy dialog's loading animation, one colour per dot or bar.
  std::array<std::uint32_t, 5> loadingShapes{0xFF075799, 0xFF40A351, 0xFFBE4E0E, 0xFF30384D, 0xFF61B2CE};

  bool operator==(const MessageTheme&) const = default;
};

/// Shapes and spacing of the controls, in logical pixels.
struct ThemeShapes {
  double cardRadius = 12;
  double cardElevation = 1;
  /// Raised buttons (the style class "nightdial-raised"); the other buttons
  /// with text are round-ended in every theme, icon buttons are round.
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
  TooltipTheme tooltip;
  MessageTheme messages;
  ThemeShapes shapes;

  /// A Material 3 theme from a seed colour: the generated scheme, the
  /// standard shapes, a snack bar in the inverse surface colours and the
  /// markdown tooltip's light or dark panel.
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
