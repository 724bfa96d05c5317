#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/services/solid_app_bar_action_item.h"
#include "frame/base/solid_theme_mode_config.h"
#include "platform/notifier.h"

namespace nightdial {

/// The frame's stored choices.
struct SolidPreferencesConfig {
  SolidThemeModeConfig themeModeConfig;
  std::vector<SolidAppBarActionItem> appBarActions;
  std::optional<bool> menuInBottomBar;

  SolidPreferencesConfig copyWith(std::optional<std::vector<SolidAppBarActionItem>> actions = std::nullopt,
                                  std::optional<std::optional<bool>> menu = std::nullopt) const {
    SolidPreferencesConfig copy = *this;
    if (actions) copy.appBarActions = std::move(*actions);
    if (menu) copy.menuInBottomBar = *menu;
    return copy;
  }
  bool operator==(const SolidPreferencesConfig&) const = default;
};

/// Holds the frame's choices, loads them once, stores every change and tells
/// its listeners. The app-bar button list read from the store is held back
/// until the app bar hands over the buttons the app has, then merged.
class SolidPreferencesNotifier : public Notifier {
 public:
  static constexpr const char* actionsKey = "hearthkit_appbar_actions";
  static constexpr const char* menuKey = "hearthkit_menu_in_bottom_bar";
  static constexpr const char* lightKey = "hearthkit_light_mode_enabled";
  static constexpr const char* darkKey = "hearthkit_dark_mode_enabled";
  static constexpr const char* systemKey = "hearthkit_system_mode_enabled";
  static constexpr const char* smartKey = "hearthkit_smart_toggle";

  void initialize();
  void setAppBarActions(std::vector<SolidAppBarActionItem> list);
  void setConfig(const SolidPreferencesConfig& config);
  void setMenuInBottomBar(std::optional<bool> value);

  bool menuInBottomBarForScaffold() const { return _config.menuInBottomBar.value_or(true); }
  const SolidPreferencesConfig& config() const { return _config; }
  bool initialized() const { return _initialized; }

 private:
  void _storeThemeModes();
  void _storeActions();
  void _storeMenu();

  SolidPreferencesConfig _config;
  bool _initialized = false;
  std::vector<SolidAppBarActionItem> _defaultActions;
  std::optional<std::string> _pendingStored;
};

/// The one notifier of the run, created on first use.
SolidPreferencesNotifier& solidPreferencesNotifier();

}  // namespace nightdial
