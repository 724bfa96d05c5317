#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/geometry.h"
#include "platform/window_manager.h"

namespace nightdial {

/// Memory of the app window's size: applied when the window is first shown,
/// stored one second after the last resize unless remembering is off.
class SolidWindowSize {
 public:
  /// The smallest width and height ever applied or stored.
  static constexpr double minimum = 100;

  /// Shows the main window with `title` and the stored size (if any), gives
  /// it focus, runs `then`, and starts watching resizes.
  static void show(const std::string& title, std::function<void()> then = {});
  /// Registers the resize observer once; later calls do nothing.
  static void watch();
  /// The stored size; none unless both width and height are stored.
  static std::optional<Size> saved();
  /// The window's present size.
  static Size current();
  static bool remembering();
  static void setRemembering(bool on);
  /// Applies and stores a size typed by the user; false (and nothing done)
  /// when either side is below the minimum.
  static bool resize(const Size& size);
  /// Stores the window's present size when remembering is on and the size
  /// is at least the minimum.
  static void save();
  /// Removes the stored width, then the stored height.
  static void forget();

  static constexpr const char* rememberKey = "hearthkit.rememberWindowSize";
  static constexpr const char* widthKey = "hearthkit.windowWidth";
  static constexpr const char* heightKey = "hearthkit.windowHeight";

  /// For tests: forget the registration (a new window manager was installed).
  static void resetForTests();

 private:
  static void _store(const Size& size);
  static WindowOptions _withSize(const std::string& title, const std::optional<Size>& size);
};

}  // namespace nightdial
