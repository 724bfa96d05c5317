#include "frame/views/app_bar/solid_app_bar_actions_manager.h"

#include <glibmm/main.h>

#include <algorithm>
#include <exception>
#include <limits>
#include <set>

#include "frame/services/solid_preferences.h"
#include "frame/base/solid_app_bar_button_ids.h"
#include "platform/log.h"

namespace nightdial {
namespace {

/// A hand-over is waiting for the frame to be drawn.
bool handOverPending = false;

}  // namespace

// Action ids follow from position, so reordering the app's actions makes a stored arrangement
// apply to whichever action now has that position.
std::vector<std::string> SolidAppBarActionsManager::expectedIds(const SolidAppBarConfig& config) {
  std::vector<std::string> ids{SolidAppBarButtonIds::themeToggle};
  for (std::size_t n = 0; n < config.actions.size(); ++n) ids.push_back(SolidAppBarButtonIds::action(n));
  ids.emplace_back(SolidAppBarButtonIds::about);
  return ids;
}

std::vector<SolidAppBarActionItem> SolidAppBarActionsManager::defaultList(const SolidAppBarConfig& config) {
  struct Weighted {
    long long weight;
    SolidAppBarActionItem item;
  };
  std::vector<Weighted> all;
  all.push_back({SolidAppBarButtonIds::themeToggleOrder,
                 {SolidAppBarButtonIds::themeToggle, SolidAppBarButtonIds::themeToggleLabel,
                  SolidAppBarButtonIds::themeToggleIcon, false, true, 0}});
  for (std::size_t n = 0; n < config.actions.size(); ++n) {
    const auto& action = config.actions[n];
    all.push_back({SolidAppBarButtonIds::actionOrder(n),
                   {SolidAppBarButtonIds::action(n), action.tooltip, action.icon, false, true, 0}});
  }
  all.push_back({SolidAppBarButtonIds::aboutWeight,
                 {SolidAppBarButtonIds::about, SolidAppBarButtonIds::aboutLabel, SolidAppBarButtonIds::aboutIcon,
                  false, true, 0}});
  // The weights only decide the sequence and are not stored. With two actions they are 0, 100, 101
  // and 900, and the orders given below are 0, 1, 2 and 999999.
  std::stable_sort(all.begin(), all.end(), [](const Weighted& a, const Weighted& b) { return a.weight < b.weight; });

  std::vector<SolidAppBarActionItem> list;
  for (std::size_t i = 0; i < all.size(); ++i) {
    auto item = all[i].item;
    item.order = item.id == SolidAppBarButtonIds::about ? SolidAppBarButtonIds::aboutOrder : static_cast<long long>(i);
    list.push_back(std::move(item));
  }
  return list;
}

// Stored items are kept as they are, including duplicates and ids the app does not have; the list
// only ever grows.
std::optional<std::vector<SolidAppBarActionItem>> SolidAppBarActionsManager::completedList(
    const std::vector<SolidAppBarActionItem>& stored, const SolidAppBarConfig& config) {
  std::set<std::string> have;
  for (const auto& item : stored) have.insert(item.id);
  const auto expected = expectedIds(config);
  const bool complete =
      std::all_of(expected.begin(), expected.end(), [&](const std::string& id) { return have.count(id) > 0; });
  if (!stored.empty() && complete) return std::nullopt;

  auto full = defaultList(config);
  if (stored.empty()) return full;

  // The search starts from a real item rather than 0, so a list with only negative orders is
  // numbered on correctly. With stored orders 0, 1 and 999999 (About), one new action gets 1000000
  // and so sorts after About.
  long long highest = stored.front().order;
  for (const auto& item : stored) highest = std::max(highest, item.order);
  auto list = stored;
  for (auto& item : full) {
    if (have.count(item.id) > 0) continue;
    // A hand-edited order at the very top cannot be exceeded; the new buttons share it.
    if (highest < std::numeric_limits<long long>::max()) ++highest;
    item.order = highest;
    list.push_back(std::move(item));
  }
  return list;
}

void SolidAppBarActionsManager::initializeIfNeeded(const SolidAppBarConfig& config) {
  if (handOverPending) return;
  // A complete list ends here, so the usual call schedules nothing.
  if (!completedList(solidPreferencesNotifier().config().appBarActions, config)) return;
  handOverPending = true;
  // The list is worked out again when the hand-over runs, from the list
  // stored by then, so that nothing stored in the meantime is overwritten.
  // The default idle priority runs after GTK's redraw, so the frame being
  // built is drawn first and the notifier's listeners never run mid-build.
  Glib::signal_idle().connect_once(
      [config] {
        // Cleared before the list is stored, so that a call made from then on, even by a listener,
        // can schedule a new hand-over.
        handOverPending = false;
        auto& prefs = solidPreferencesNotifier();
        // If the list has been completed in the meantime there is nothing to store, and the
        // notifier is left alone.
        if (auto list = completedList(prefs.config().appBarActions, config)) prefs.setAppBarActions(std::move(*list));
      },
      Glib::PRIORITY_DEFAULT_IDLE);
}

std::optional<SolidAppBarActionItem> SolidAppBarActionsManager::getActionConfig(const std::string& id) {
  try {
    for (const auto& item : solidPreferencesNotifier().config().appBarActions) {
      if (item.id == id) return item;
    }
  } catch (const std::exception& e) {
    // A failed lookup counts as no item: the defaults apply.
    debugLog("SolidAppBarActionsManager", std::string("getActionConfig: ") + e.what());
  }
  return std::nullopt;
}

// Works on the list it is given, so a caller can settle several buttons from one and the same
// snapshot. When ids repeat, the first item counts.
SolidAppBarEffectiveSettings SolidAppBarActionsManager::effectiveSettings(
    const std::vector<SolidAppBarActionItem>& stored, const std::string& id, long long defaultOrder) {
  for (const auto& item : stored) {
    if (item.id == id) return {item.isVisible, item.showInOverflow, item.order};
  }
  return {true, false, defaultOrder};
}

// Goes through getActionConfig(), so a lookup that throws a standard exception also ends in the
// defaults.
SolidAppBarEffectiveSettings SolidAppBarActionsManager::effectiveSettings(const std::string& id,
                                                                         long long defaultOrder) {
  if (auto item = getActionConfig(id)) return {item->isVisible, item->showInOverflow, item->order};
  return {true, false, defaultOrder};
}

}  // namespace nightdial
