#pragma once

#include <gtkmm/eventbox.h>

#include <functional>
#include <optional>

#include "app/views/clock_face_view.h"
#include "platform/notifier.h"
#include "platform/window_manager.h"

namespace nightdial {

/// What the desktop clock window shows and how the pointer and keys work on
/// it: the clock face on black or on nothing at all, an 8-pixel band along
/// the edges that resizes the window when dragged (with the matching
/// pointer shapes), a drag anywhere else that moves it, and a double-click,
/// a right-click or Escape that asks to leave.
///
/// Moves and resizes go to `services().windowManager`, which hands them to
/// the window manager with the pointer button that is down.
///
/// With the see-through choice on, the surface makes sure its window can be
/// see-through: when a compositing manager runs (or starts while the clock
/// shows) and the window was made without the RGBA visual, the window is
/// rebuilt with it, and mapped again, which tells the page to look again.
class DesktopClockSurface : public Gtk::EventBox {
 public:
  DesktopClockSurface();
  ~DesktopClockSurface() override;

  /// Asked for by a double-click, a right-click or Escape; run from the main
  /// loop after the event, never while it is being handled, so that the
  /// handler may destroy the surface.
  std::function<void()> onExit;

  /// Whether the background lets the desktop through; else it is black.
  void setSeeThrough(bool on);
  bool seeThrough() const { return _seeThrough; }

  ClockFaceView& face() { return _face; }

  /// Where a drag resizes instead of moving.
  static constexpr double resizeBand = 8;
  /// Kept free round the face.
  static constexpr double faceMargin = 16;

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_map() override;
  bool on_button_press_event(GdkEventButton* event) override;
  bool on_button_release_event(GdkEventButton* event) override;
  bool on_motion_notify_event(GdkEventMotion* event) override;
  bool on_leave_notify_event(GdkEventCrossing* event) override;
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  struct Press {
    double x = 0, y = 0;
    std::optional<ResizeEdge> edge;
  };

  void _exitSoon();
  void _runExit();
  bool _grabBroken(GdkEventGrabBroken* event);
  void _showCursor(GdkWindow* window, std::optional<ResizeEdge> edge);
  /// Asks for the RGBA visual from the main loop, when it is wanted.
  void _checkVisualSoon();
  void _checkVisual();

  ClockFaceView _face{faceMargin};
  bool _seeThrough = false;
  std::optional<Press> _press;
  bool _secondaryDown = false;
  bool _exitQueued = false;
  std::optional<std::optional<ResizeEdge>> _cursorEdge;
  Subscription _prefs;
  sigc::connection _composited;
  bool _visualQueued = false;
};

}  // namespace nightdial
