#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/models/clock_place.h"
#include "platform/geometry.h"

namespace nightdial {

/// Turns the app's one window into the desktop clock and back, and keeps the
/// window's bounds in the preferences store, through the window manager,
/// the screen information and the store of `services()`.
///
/// The window requests answer at once here (the window manager queues them),
/// so each sequence runs its steps in order without waiting; a step that
/// fails ends its sequence with a debug line and no message.
class DesktopWindow {
 public:
  /// True from entering the desktop clock until leaving it.
  static constexpr const char* onKey = "nightdial_desktopClock";
  /// The app window's bounds, taken when the desktop clock is entered.
  static constexpr const char* appBoundsKey = "nightdial_appBounds";
  /// The desktop clock window's last bounds.
  static constexpr const char* clockBoundsKey = "nightdial_desktopClockBounds";

  /// The clock's size when neither the app's nor a stored clock size applies.
  static constexpr Size defaultSize{360, 360};
  /// A placed clock keeps this far from the work area's edges.
  static constexpr double placeMargin = 16;

  /// The stored flag; false when missing.
  static bool wasOn();

  /// Makes the window the desktop clock: remembers the app window's bounds
  /// (unless the flag says the window already is the clock), hides the title
  /// bar and frame, sets the background (transparent or black), keeps the
  /// window below the others, then sizes and places it.
  static void enter(bool appSize, ClockPlace place, bool transparent);

  /// Makes the window the app window again at its remembered bounds.
  static void leave();

  /// Stores the window's present bounds as the clock's bounds.
  static void save();

  /// The bounds stored under `key`: exactly four entries that each read as a
  /// finite number; otherwise none.
  static std::optional<Rect> _get(const std::string& key);
  static void _put(const std::string& key, const Rect& bounds);

  /// The work area of the display that holds the centre of `bounds`, or the
  /// primary display's when none holds it.
  static Rect _screen(const Rect& bounds);

  /// A number as stored: the shortest text that reads back to the same
  /// value, with ".0" added to whole numbers (360 → "360.0").
  static std::string encodeNumber(double value);
  /// The number in `text` when all of it reads as one finite number.
  static std::optional<double> decodeNumber(std::string_view text);
};

}  // namespace nightdial
