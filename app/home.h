#pragma once

#include <gtkmm.h>

#include <optional>
#include <string>

#include "platform/async.h"
#include "frame/views/status_bar/solid_status_bar_config.h"
#include "platform/gtk/navigator.h"

namespace nightdial {

class SolidScaffold;

/// The clock app inside the app frame: one scaffold with the Clock and
/// Display pages and the Fullscreen and Desktop Clock actions. The first
/// page of the window's navigator.
class Home : public Page {
 public:
  Home();
  ~Home() override;

  Gtk::Widget& widget() override { return _box; }
  void onShown() override;

  SolidScaffold& scaffold() { return *_scaffold; }
  /// The current login's WebID once read, else none.
  const std::optional<std::string>& webId() const { return _webId; }
  /// What Home hands the scaffold's status bar for `webId`: its server, and
  /// the frame's own login and logout action.
  static SolidStatusBarConfig statusBarConfig(const std::optional<std::string>& webId);

  static constexpr const char* clockTooltip = "**Clock**\n\nThe time and date, updated every second.";
  static constexpr const char* displayTooltip =
      "**Display**\n\nChoose what the clock shows. The choices are kept on this device.";
  static constexpr const char* fullscreenTooltip =
      "**Fullscreen**\n\nFill the screen with the clock and keep the screen awake. Tap, or press Escape, to come "
      "back.";
  static constexpr const char* desktopClockTooltip =
      "**Desktop Clock**\n\nShow just the clock in a small window with no frame, sitting on the desktop. Drag it "
      "to move it and drag its edges to resize it. Double-click it, right-click it, or press Escape, to come back. "
      "Display chooses whether the desktop shows through it.";
  static constexpr const char* aboutIntro =
      "Nightdial shows a large clock, analog, digital or both, with the weekday and\ndate. Tap Fullscreen to fill "
      "the screen with it and keep the screen awake, as\na bedside or desk clock on a spare phone, tablet or "
      "monitor. On a desktop,\nDesktop Clock shows just the clock in a small window on the desktop.\n\nThe app "
      "needs no login and sends nothing anywhere. Logging in to a Solid Pod\nis optional, ready for features that "
      "keep your data private and encrypted on\nyour own Pod.\n\n";

 private:
  void _reopenDesktopClock();
  void _loadWebId();

  std::optional<std::string> _webId;
  Gtk::Box _box{Gtk::ORIENTATION_VERTICAL};
  SolidScaffold* _scaffold = nullptr;
  bool _shownOnce = false;
  Lifetime _lifetime;
};

}  // namespace nightdial
