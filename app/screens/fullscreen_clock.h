#pragma once

#include <gtkmm/eventbox.h>
#include <sigc++/connection.h>

#include <functional>
#include <optional>

#include "app/views/clock_face_view.h"
#include "frame/services/solid_window_size.h"
#include "platform/gtk/navigator.h"

namespace nightdial {

/// The clock alone, light on black in the clocks' dark theme, filling the
/// screen, with the screen kept awake: a page pushed over the app's pages.
/// When burn-in protection is on the face moves a little each minute. A
/// click anywhere, or Escape without a modifier, leaves the page; however it
/// is left, the window comes back from full screen and the screen may sleep
/// again. Closing the window or ending the program is not leaving: the
/// window is then left as it is and nothing is stored. While the page shows
/// the window's size memory stores nothing.
class FullscreenClock : public Page {
 public:
  /// Pushes a new fullscreen clock on the navigator that holds `context`.
  /// `onClosed` runs when that page has been popped. Answers false (and
  /// does nothing) when `context` is in no navigator.
  static bool open(Gtk::Widget& context, std::function<void()> onClosed = {});

  FullscreenClock();
  ~FullscreenClock() override;

  Gtk::Widget& widget() override { return _root; }
  void onShown() override;
  void onRemoved(PageRemoval reason) override;

  ClockFaceView& face() { return _face; }

  /// Around the face on every side.
  static constexpr double faceMargin = 32;
  /// The accessible name of the page.
  static constexpr const char* accessibleName = "Fullscreen clock";

 private:
  /// Switches the fullscreen conditions on or off. The requests are not
  /// waited for and their failures are not reported: the page works
  /// without them.
  void _fill(bool on);
  /// Leaves the page: pops it when the navigator may pop.
  void _exit();
  bool _onKey(GdkEventKey* event);
  bool _onButton(GdkEventButton* event);

  Gtk::EventBox _root;
  ClockFaceView _face{faceMargin};
  bool _entered = false;
  std::optional<SolidWindowSize::Pause> _sizePause;
  sigc::connection _pendingExit;
};

}  // namespace nightdial
