#pragma once

#include <gtkmm.h>

#include <functional>
#include <string>
#include <vector>

#include "frame/views/profile/solid_profile_menu_chip.h"

namespace nightdial {

/// The version label's settings: where the app's changelog is published.
struct SolidVersionConfig {
  std::string changelogUrl;
};

/// One of the app's own app-bar buttons.
struct SolidAppBarAction {
  /// The Material icon name.
  std::string icon;
  /// Markdown tooltip; also the button's label in the Settings list and the
  /// overflow menu.
  std::string tooltip;
  /// Run when the button is pressed, from the bar or from the overflow menu.
  /// `context` is a widget inside the window (for finding its navigator).
  std::function<void(Gtk::Widget& context)> onPressed;
  /// The name a screen reader announces (e.g. "Fullscreen").
  std::string accessibleName;
};

/// The app bar's configuration, given by the app.
struct SolidAppBarConfig {
  std::string title;
  std::vector<SolidAppBarAction> actions;
  SolidVersionConfig versionConfig;
  double narrowScreenThreshold = 600;
  /// What the profile chip's entries open. Logout and Login default to the
  /// frame's login handler when empty.
  SolidProfileMenuChipConfig profileChip;
};

}  // namespace nightdial
