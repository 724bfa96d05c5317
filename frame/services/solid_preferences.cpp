/*
 * Keeps the frame's choices in memory and mirrors them to the preferences store. Each setter
 * changes _config first, writes from it, then notifies the listeners; a write that throws is
 * logged and the new value stays in force for the run. initialize() has to come before the first
 * setAppBarActions(): with no buttons known yet it parks the stored list in _pendingStored, and
 * setAppBarActions() merges that text into the app's list before overwriting the stored one.
 */
#include "frame/services/solid_preferences.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>

#include "frame/services/solid_preferences_serialization.h"
#include "platform/log.h"
#include "platform/prefs_store.h"
#include "platform/services.h"

namespace nightdial {
namespace {

void logFailure(const char* what, const std::exception& e) {
  debugLog("SolidPreferencesNotifier", std::string(what) + e.what());
}

/// Gives the buttons of `list` that `stored` lacks (added since the list was
/// stored) the orders after the highest stored one, in list order, so that
/// they come after every stored button rather than among or before them.
void numberOnFromStored(const std::vector<SolidAppBarActionItem>& stored, std::vector<SolidAppBarActionItem>& list) {
  // front() below needs at least one item; with nothing stored the list keeps its own orders.
  if (stored.empty()) return;
  long long highest = stored.front().order;
  for (const auto& item : stored) highest = std::max(highest, item.order);
  for (auto& item : list) {
    const bool kept = std::any_of(stored.begin(), stored.end(),
                                  [&](const SolidAppBarActionItem& s) { return s.id == item.id; });
    if (kept) continue;
    // A hand-edited order at the very top cannot be exceeded; the new buttons share it.
    if (highest < std::numeric_limits<long long>::max()) ++highest;
    item.order = highest;
  }
}

}  // namespace

SolidPreferencesNotifier& solidPreferencesNotifier() {
  // Never deleted, so the reference stays valid even while other statics are destroyed at exit.
  static SolidPreferencesNotifier* notifier = new SolidPreferencesNotifier();
  return *notifier;
}

void SolidPreferencesNotifier::initialize() {
  if (_initialized) return;
  try {
    auto& s = prefsStore();
    SolidThemeModeConfig modes;
    modes.lightModeEnabled = s.getBool(lightKey).value_or(true);
    modes.darkModeEnabled = s.getBool(darkKey).value_or(true);
    modes.systemModeEnabled = s.getBool(systemKey).value_or(true);
    modes.smartToggle = s.getBool(smartKey).value_or(true);

    std::vector<SolidAppBarActionItem> actions;
    if (auto stored = s.getString(actionsKey)) {
      // Parsing takes icons and missing labels from the known buttons and drops ids it cannot find
      // there, so without them the text has to wait.
      if (!_defaultActions.empty())
        actions = SolidPreferencesSerialization::parseActionsJson(*stored, _defaultActions);
      else
        _pendingStored = *stored;
    }
    if (actions.empty() && !_defaultActions.empty()) actions = _defaultActions;

    std::optional<bool> menu;
    if (s.contains(menuKey)) menu = s.getBool(menuKey);

    // Assigned in one go after the reads, so a read that throws leaves the previous config whole.
    _config = SolidPreferencesConfig{modes, std::move(actions), menu};
    _initialized = true;
    notifyListeners();
  } catch (const std::exception& e) {
    logFailure("Error initializing preferences: ", e);
    // Set on failure too: later calls return at once instead of reading again.
    _initialized = true;
  }
}

void SolidPreferencesNotifier::setAppBarActions(std::vector<SolidAppBarActionItem> list) {
  for (const auto& item : list) {
    const bool known = std::any_of(_defaultActions.begin(), _defaultActions.end(),
                                   [&](const SolidAppBarActionItem& d) { return d.id == item.id; });
    if (!known) _defaultActions.push_back(item);
  }
  if (_pendingStored && !_defaultActions.empty()) {
    auto parsed = SolidPreferencesSerialization::parseActionsJson(*_pendingStored, _defaultActions);
    // Used up by the first merge, even if parsing gave nothing; later lists are taken as given.
    _pendingStored.reset();
    if (!parsed.empty()) {
      // Has to precede the merge, which sorts by order. With a=3 and b=1 stored and c=2 new, c
      // becomes 4 and the result is b, a, c; unnumbered, c would land between b and a.
      numberOnFromStored(parsed, list);
      list = SolidPreferencesSerialization::mergeRestoredActions(parsed, list);
    }
  }
  _config.appBarActions = std::move(list);
  _storeActions();
  notifyListeners();
}

void SolidPreferencesNotifier::setConfig(const SolidPreferencesConfig& config) {
  if (&config == &_config) return;
  _config = config;
  _storeThemeModes();
  _storeActions();
  _storeMenu();
  notifyListeners();
}

void SolidPreferencesNotifier::setMenuInBottomBar(std::optional<bool> value) {
  // Unset and true count as different here, though menuInBottomBarForScaffold() answers true for
  // both.
  if (value == _config.menuInBottomBar) return;
  _config.menuInBottomBar = value;
  _storeMenu();
  notifyListeners();
}

void SolidPreferencesNotifier::_storeThemeModes() {
  try {
    auto& s = prefsStore();
    const auto& m = _config.themeModeConfig;
    s.setBool(lightKey, m.lightModeEnabled);
    s.setBool(darkKey, m.darkModeEnabled);
    s.setBool(systemKey, m.systemModeEnabled);
    s.setBool(smartKey, m.smartToggle);
  } catch (const std::exception& e) {
    logFailure("Error saving theme mode config: ", e);
  }
}

void SolidPreferencesNotifier::_storeActions() {
  try {
    auto& s = prefsStore();
    // An empty list removes the key, so the next run finds no stored list rather than an empty
    // one.
    if (_config.appBarActions.empty())
      s.remove(actionsKey);
    else
      s.setString(actionsKey, SolidPreferencesSerialization::actionsToJson(_config.appBarActions));
  } catch (const std::exception& e) {
    logFailure("Error saving AppBar actions: ", e);
  }
}

void SolidPreferencesNotifier::_storeMenu() {
  try {
    auto& s = prefsStore();
    if (_config.menuInBottomBar)
      s.setBool(menuKey, *_config.menuInBottomBar);
    else
      s.remove(menuKey);
  } catch (const std::exception& e) {
    logFailure("Error saving menu layout preference: ", e);
  }
}

}  // namespace nightdial
