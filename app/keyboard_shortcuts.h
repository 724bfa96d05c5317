#pragma once

#include <gtkmm/window.h>
#include <sigc++/connection.h>

namespace nightdial {

class Navigator;

/// The desktop's usual keys for the app's window, whatever control has the
/// focus: Ctrl+Q quits (closes every window of the app), Ctrl+W closes the
/// window, F11 opens the fullscreen clock from Home and leaves it again, F10
/// opens the app's menu: the app bar's overflow menu where it has entries
/// (narrow windows), else the profile chip's menu. Other keys go on to the
/// focused control.
class KeyboardShortcuts {
 public:
  explicit KeyboardShortcuts(Navigator& navigator) : _navigator(navigator) {}
  ~KeyboardShortcuts() { _connection.disconnect(); }
  KeyboardShortcuts(const KeyboardShortcuts&) = delete;
  KeyboardShortcuts& operator=(const KeyboardShortcuts&) = delete;

  /// Listens to the keys of `window` (none: stops listening).
  void attach(Gtk::Window* window);

  /// Handles one key press; answers whether it was one of the shortcuts.
  bool handle(Gtk::Window& window, const GdkEventKey& event);

 private:
  bool toggleFullscreen();
  bool openOverflowMenu();

  Navigator& _navigator;
  Gtk::Window* _window = nullptr;
  sigc::connection _connection;
};

}  // namespace nightdial
