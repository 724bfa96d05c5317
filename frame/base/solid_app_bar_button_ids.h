#pragma once

#include <string>

namespace nightdial {

/// The ids under which the user's arrangement of each app-bar button is
/// stored, with the labels, icons and default weights that go with them.
struct SolidAppBarButtonIds {
  static constexpr const char* themeToggle = "theme_toggle";
  static constexpr const char* about = "about";
  static constexpr const char* actionPrefix = "action_";

  static constexpr const char* themeToggleLabel = "Theme Toggle";
  static constexpr const char* themeToggleIcon = "brightness_6";
  static constexpr const char* aboutLabel = "About";
  static constexpr const char* aboutIcon = "info_outline";

  /// The order a button has while the stored list holds no item for it.
  static constexpr long long themeToggleOrder = 0;
  static constexpr long long aboutOrder = 999999;
  static long long actionOrder(std::size_t n) { return static_cast<long long>(n) + 100; }

  /// The weight that places About last when the default list is made; the
  /// list then gives About the order `aboutOrder` all the same.
  static constexpr long long aboutWeight = 900;

  /// "action_" followed by the action's position in the app's list.
  static std::string action(std::size_t n) { return actionPrefix + std::to_string(n); }
};

}  // namespace nightdial
