#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>

#include "frame/views/settings/solid_preferences_button_order_section.h"
#include "frame/views/settings/solid_settings_login_section.h"
#include "frame/views/settings/solid_settings_menu_section.h"
#include "frame/views/settings/solid_settings_window_size_section.h"

namespace nightdial {

/// The Settings dialog: the app-bar buttons' arrangement, where the pages
/// sit on narrow windows, the app window's size and, where the app offers
/// it, whether the app opens on its login page. It edits a copy of the
/// current choices: Save stores them, Cancel (or Escape, or closing the
/// window) drops them, Default fills the copy with the frame's defaults and
/// resets the stored window size at once.
class SolidPreferencesDialog : public Gtk::Dialog {
 public:
  /// Shows the dialog over the window of `context`; `onClosed` runs once it
  /// has closed, however it closed. An open dialog is closed (as Cancel)
  /// first. Answers the dialog, or null when `context` is in no window.
  static SolidPreferencesDialog* show(Gtk::Widget& context, std::function<void()> onClosed = {});
  /// The open dialog, else null.
  static SolidPreferencesDialog* current();

  ~SolidPreferencesDialog() override;

  /// Save, Cancel and Default, as their buttons do.
  void save();
  void cancel();
  void resetToDefault();

  static constexpr const char* title = "Settings";
  static constexpr int contentWidth = 400;

  // The dialog's parts, for tests and accessibility tools.
  SolidPreferencesButtonOrderSection& buttonOrder() { return _buttonOrder; }
  SolidSettingsMenuSection& menuSection() { return _menu; }
  SolidSettingsWindowSizeSection& windowSizeSection() { return _windowSize; }
  /// Null when the app offers no choice of skipping the login page.
  SolidSettingsLoginSection* loginSection() { return _login.get(); }
  Gtk::Button& saveButton() { return _save; }
  Gtk::Button& cancelButton() { return _cancel; }
  Gtk::Button& defaultButton() { return _default; }
  Gtk::ScrolledWindow& scroller() { return _scroller; }

 private:
  SolidPreferencesDialog(Gtk::Window& parent, std::function<void()> onClosed);
  void _addSection(const char* heading, Gtk::Widget& section, bool first);
  void _fitToScreen();
  void _close();

  std::function<void()> _onClosed;
  bool _closed = false;
  Gtk::Box _header{Gtk::ORIENTATION_HORIZONTAL, 12};
  Gtk::Label _title;
  Gtk::ScrolledWindow _scroller;
  Gtk::Box _content{Gtk::ORIENTATION_VERTICAL, 0};
  SolidPreferencesButtonOrderSection _buttonOrder;
  SolidSettingsMenuSection _menu;
  SolidSettingsWindowSizeSection _windowSize;
  std::unique_ptr<SolidSettingsLoginSection> _login;
  Gtk::Box _actions{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Button _default{"Default"};
  Gtk::Button _cancel{"Cancel"};
  Gtk::Button _save{"Save"};
};

}  // namespace nightdial
