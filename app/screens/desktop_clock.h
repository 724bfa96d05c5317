#pragma once

#include <memory>
#include <optional>

#include "app/views/desktop_clock_surface.h"
#include "frame/services/solid_window_size.h"
#include "app/views/see_through_layers.h"
#include "platform/gtk/navigator.h"
#include "platform/notifier.h"
#include "platform/timer.h"
#include "platform/window_manager.h"

namespace nightdial {

/// The desktop clock: a page over Home that turns the one window into a
/// small frameless clock below all other windows while it is shown, and back
/// into the app window when it is popped or replaced. Closing the window or
/// ending the program is not leaving: the stored flag and bounds stay, so
/// the next start is the desktop clock again. Its bounds are stored one
/// second after the last move or resize; the window's size memory stores
/// nothing while it shows.
class DesktopClock final : public Page, public WindowListener {
 public:
  DesktopClock();
  ~DesktopClock() override;
  DesktopClock(const DesktopClock&) = delete;
  DesktopClock& operator=(const DesktopClock&) = delete;

  /// Pushes a desktop clock on the navigator that holds `context`, without a
  /// transition; `onPopped` runs when it is popped.
  static void open(Gtk::Widget& context, Navigator::OnPopped onPopped = {});

  Gtk::Widget& widget() override { return _surface; }
  void onShown() override;
  void onRemoved(PageRemoval reason) override;

  void onWindowMoved() override { _remember(); }
  void onWindowResized() override { _remember(); }

  DesktopClockSurface& surface() { return _surface; }
  /// Whether a store of the bounds is pending.
  bool savePending() const { return _timer.pending(); }

  /// How long after the last move or resize the bounds are stored.
  static constexpr std::chrono::milliseconds saveDelay{1000};

 private:
  void _remember();
  void _exit();
  /// Follows the clock choices: see-through or black.
  void _refresh();

  DesktopClockSurface _surface;
  SeeThroughLayers _layers;
  TimerHandle _timer;
  Subscription _prefs;
  sigc::connection _composited;
  bool _opened = false;
  /// The window manager this page listens to, while it does.
  WindowManager* _listening = nullptr;
  std::optional<SolidWindowSize::Pause> _sizePause;
  bool _enteredTransparent = false;
};

}  // namespace nightdial
