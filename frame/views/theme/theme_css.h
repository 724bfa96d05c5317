#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/views/theme/theme.h"

namespace nightdial {

/// A theme for one part of the window: every widget inside a widget that
/// carries `cssClass` takes `theme` instead of the window's theme.
struct SubtreeTheme {
  std::string cssClass;
  Theme theme;
};

/// The style class that gives a widget (usually an invisible helper node of
/// a widget's style context) the colour of a scheme role as its `color`, in
/// the theme that applies where the widget sits: "nightdial-role-primary".
std::string roleClass(const std::string& roleName);

/// Added to the root of a subtree theme, it keeps the root from painting its
/// surface, so that a see-through window stays see-through.
inline constexpr const char* seeThroughClass = "nightdial-see-through";

/// The snack bar's panel: the overlay at the window's bottom carries it.
inline constexpr const char* snackBarClass = "nightdial-snackbar";

/// The rule for see-through layers (styleClass::seeThroughLayer), loaded
/// above the style sheet and the window manager's window background (both
/// at the application priority), so that a cleared layer stays clear
/// whatever order they were loaded in.
std::string seeThroughLayerCss();

/// A colour as GTK CSS: "#rrggbb" when opaque, else "rgba(r,g,b,a)".
std::string cssColour(std::uint32_t argb);

/// `over` laid on `base` at `opacity` (0..1): Material's state layers.
std::uint32_t blendColour(std::uint32_t base, std::uint32_t over, double opacity);

/// `argb` with its alpha replaced by `opacity` (0..1).
std::uint32_t withOpacity(std::uint32_t argb, double opacity);

/// The style sheet for `active` on the whole app, then for each subtree
/// theme its own rules, scoped to its class. It defines the named colours
/// theme_fg_color (on surface), theme_bg_color (surface), the other standard
/// GTK names, and theme_<role> for every role (theme_primary, ...), all of
/// the active theme.
std::string buildThemeCss(const Theme& active, const std::vector<SubtreeTheme>& subtrees = {});

}  // namespace nightdial
