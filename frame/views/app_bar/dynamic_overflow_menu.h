#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/views/about/solid_about_config.h"
#include "frame/views/app_bar/solid_app_bar_config.h"
#include "frame/base/theme_mode.h"

namespace nightdial {

/// The overflow menu of a narrow app bar: a three-dots button named "More"
/// whose menu entries are made afresh from the stored button list each time it
/// opens, so that it always shows the current arrangement.
class DynamicOverflowMenu : public Gtk::Button {
 public:
  DynamicOverflowMenu(SolidAppBarConfig config, ThemeMode themeMode, std::function<void()> onToggleTheme,
                      SolidAboutConfig aboutConfig);
  ~DynamicOverflowMenu() override;

  /// One entry of the menu.
  struct Entry {
    std::string id;
    std::string text;
  };
  /// The entries the menu shows now, in order.
  std::vector<Entry> entries() const;

  /// Opens the menu (as a click does).
  void open();
  /// The open menu, or null.
  Gtk::Popover* popover() const { return _popover; }
  /// The entry buttons of the open menu, in order.
  const std::vector<Gtk::Button*>& entryButtons() const { return _entryButtons; }

  /// The text of the theme toggle's entry in `mode`.
  static std::string themeEntryText(ThemeMode mode);
  /// The text of an app action's entry: the first line of its label
  /// without markdown marks.
  static std::string actionEntryText(const std::string& label);

 private:
  Gtk::Widget* entryIcon(const std::string& id) const;
  void choose(const std::string& id);

  SolidAppBarConfig _config;
  ThemeMode _themeMode;
  std::function<void()> _onToggleTheme;
  SolidAboutConfig _aboutConfig;
  /// Owned by GTK with this button (a popover goes with the widget it
  /// points at); its content is made afresh on every open.
  Gtk::Popover* _popover = nullptr;
  Gtk::Box* _column = nullptr;
  std::vector<Gtk::Button*> _entryButtons;
};

}  // namespace nightdial
