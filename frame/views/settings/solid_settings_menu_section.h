#pragma once

#include <gtkmm.h>

#include "frame/views/settings/solid_settings_switch_row.h"

namespace nightdial {

/// The Settings dialog's "Menu Layout" section: where the pages sit on
/// narrow windows, edited as a working value (nothing is stored here).
class SolidSettingsMenuSection : public Gtk::Box {
 public:
  explicit SolidSettingsMenuSection(bool menuInBottomBar);

  bool menuInBottomBar() const { return _value; }
  void setMenuInBottomBar(bool value);

  Gtk::Switch& bottomBarSwitch() { return _row.control(); }

  static constexpr const char* intro = "On narrow screens, choose where the main navigation items appear.";
  static constexpr const char* switchTitle = "Show menu in bottom bar";
  static constexpr const char* switchSubtitle =
      "When on, page buttons sit along the bottom edge. When off, page buttons sit in the menu drawer. The login "
      "and security key remain in the menu drawer.";

 private:
  Gtk::Label _text;
  SolidSettingsSwitchRow _row{switchTitle, switchSubtitle};
  bool _value;
};

}  // namespace nightdial
