#pragma once

namespace nightdial {

/// How the login screen arranges itself for a width.
struct SolidLoginLayout {
  /// Picture and panel side by side (7 : 5); else the picture fills the
  /// screen behind the panel.
  bool sideBySide = false;
  /// The panel's margin on each side, in logical pixels.
  int sideMargin = 0;
  /// The widths of the picture and of the panel's column when side by side.
  int pictureWidth = 0;
  int panelColumnWidth = 0;

  /// Below this the screen is narrow; below the second, very narrow.
  static constexpr int narrowBelow = 1175;
  static constexpr int veryNarrowBelow = 750;

  /// The layout for a screen `width` logical pixels wide: 5% margins when
  /// wide or very narrow, 25% in between.
  static SolidLoginLayout forWidth(int width);
};

}  // namespace nightdial
