/*
 * Holds the choice as a bool that mirrors the switch, so a caller seeds it through the constructor
 * or setter and reads it back when saving.
 */
#pragma once

#include <gtkmm.h>

#include "frame/views/settings/solid_settings_switch_row.h"

namespace nightdial {

// A declaration is enough here, as the header uses the type by pointer and reference alone.
class MarkdownTooltip;

/// The Settings dialog's "Login Page" section: whether the app opens on its
/// login page, edited as a working value (nothing is stored here).
class SolidSettingsLoginSection : public Gtk::Box {
 public:
  explicit SolidSettingsLoginSection(bool showLoginPage);

  // Follows user toggles as well as setShowLoginPage, because the switch's handler writes the same
  // field.
  bool showLoginPage() const { return _value; }
  void setShowLoginPage(bool value);

  Gtk::Switch& loginPageSwitch() { return _row.control(); }
  MarkdownTooltip& tooltip() { return *_tooltip; }

  static constexpr const char* intro =
      "The app works without a Solid Pod. You can log in to your Pod at any time from within the app.";
  static constexpr const char* switchTitle = "Show the login page on start-up";
  static constexpr const char* switchTooltip =
      "\n            **Show the login page**\n\n            When on, the app opens on its login page, from where you "
      "can log\n            in to your Solid Pod or carry on without one. When off, the app\n            opens "
      "straight into its own pages, as though you had chosen to\n            continue. You are still logged in "
      "automatically if you chose to\n            stay signed in.\n\n            ";

 private:
  Gtk::Label _text;
  SolidSettingsSwitchRow _row{switchTitle};
  // Set in the constructor and managed by the box it is packed into, so it is not deleted here.
  MarkdownTooltip* _tooltip = nullptr;
  bool _value;
};

}  // namespace nightdial
