#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frame/services/solid_app_bar_action_item.h"
#include "frame/views/app_bar/solid_app_bar_config.h"

namespace nightdial {

/// How one button is to be shown, from its stored item or the defaults.
struct SolidAppBarEffectiveSettings {
  bool isVisible = true;
  bool showInOverflow = false;
  long long order = 0;

  bool operator==(const SolidAppBarEffectiveSettings&) const = default;
};

/// Keeps the stored list of app-bar buttons complete for the buttons the
/// app has, and answers each button's stored arrangement.
class SolidAppBarActionsManager {
 public:
  /// When the preferences' list is empty or lacks one of the app's buttons,
  /// hands the completed list to solidPreferencesNotifier() once the frame
  /// being drawn is done (never during a build). Calls made while a
  /// hand-over is already waiting add nothing.
  static void initializeIfNeeded(const SolidAppBarConfig& config);

  /// The first stored item with `id`, or none.
  static std::optional<SolidAppBarActionItem> getActionConfig(const std::string& id);

  /// The button's settings under the stored list: the first item with its
  /// id, else visible, on the bar, with `defaultOrder`.
  static SolidAppBarEffectiveSettings effectiveSettings(const std::vector<SolidAppBarActionItem>& stored,
                                                        const std::string& id, long long defaultOrder);
  /// The same under the preferences' current list.
  static SolidAppBarEffectiveSettings effectiveSettings(const std::string& id, long long defaultOrder);

  /// The ids the app's buttons have: the theme toggle, the actions, About.
  static std::vector<std::string> expectedIds(const SolidAppBarConfig& config);

  /// Every button as a fresh item, visible and on the bar, ordered 0, 1, 2,
  /// ... in the default sequence, About with its own order.
  static std::vector<SolidAppBarActionItem> defaultList(const SolidAppBarConfig& config);

  /// The list to store, or none when `stored` is complete: the default list
  /// when nothing is stored, else `stored` followed by the buttons it lacks,
  /// numbered on from its highest order.
  static std::optional<std::vector<SolidAppBarActionItem>> completedList(
      const std::vector<SolidAppBarActionItem>& stored, const SolidAppBarConfig& config);
};

}  // namespace nightdial
