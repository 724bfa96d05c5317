// The app bar's stored button list: the default list, its completion, and
// each button's effective settings.
#include "frame/views/app_bar/solid_app_bar_actions_manager.h"

#include <gtest/gtest.h>

#include <climits>

#include "frame/views/app_bar/dynamic_overflow_menu.h"

namespace nightdial {
namespace {

using Items = std::vector<SolidAppBarActionItem>;

// Accepts at most 3 actions, since both arrays hold three entries and a larger count would read
// past them. Each label carries the name in bold, followed by a blank line and a description, so
// tests can tell the label from the bare name.
SolidAppBarConfig configWith(std::size_t actions) {
  SolidAppBarConfig config;
  config.title = "Nightdial";
  const char* names[] = {"Fullscreen", "Desktop Clock", "Third"};
  const char* icons[] = {"fullscreen", "desktop_windows_outlined", "add"};
  for (std::size_t n = 0; n < actions; ++n) {
    config.actions.push_back({icons[n], std::string("**") + names[n] + "**\n\nWhat it does.", {}, names[n]});
  }
  return config;
}

// Keeps the list's own sequence instead of sorting by order, so one comparison covers both the
// position and the number of each item. Labels, icons and flags are dropped and need their own
// checks.
std::vector<std::pair<std::string, long long>> idsAndOrders(const Items& items) {
  std::vector<std::pair<std::string, long long>> out;
  for (const auto& item : items) out.emplace_back(item.id, item.order);
  return out;
}

// The toggle takes 0 and action n takes n + 1, so two actions get 1 and 2. About has the fixed
// order 999999, which leaves room for further actions before it.
TEST(SolidAppBarActionsManager, DefaultListNumbersTheButtonsAndPutsAboutLast) {
  const auto list = SolidAppBarActionsManager::defaultList(configWith(2));
  EXPECT_EQ(idsAndOrders(list), (std::vector<std::pair<std::string, long long>>{
                                    {"theme_toggle", 0}, {"action_0", 1}, {"action_1", 2}, {"about", 999999}}));
  EXPECT_EQ(list[0].label, "Theme Toggle");
  EXPECT_EQ(list[0].icon, "brightness_6");
  EXPECT_EQ(list[1].label, "**Fullscreen**\n\nWhat it does.");
  EXPECT_EQ(list[2].icon, "desktop_windows_outlined");
  EXPECT_EQ(list[3].label, "About");
  EXPECT_EQ(list[3].icon, "info_outline");
  for (const auto& item : list) {
    EXPECT_TRUE(item.isVisible);
    EXPECT_FALSE(item.showInOverflow);
  }
  // Without actions: the toggle and About.
  EXPECT_EQ(idsAndOrders(SolidAppBarActionsManager::defaultList(configWith(0))),
            (std::vector<std::pair<std::string, long long>>{{"theme_toggle", 0}, {"about", 999999}}));
}

// An expected nullopt means the stored list already has every button and no new list is produced.
// Otherwise stored items stay in place and missing ones follow as toggle, actions, About, numbered
// from the highest order plus one.
TEST(SolidAppBarActionsManager, CompletedListAppendsWhatIsMissingAfterTheHighestOrder) {
  const auto config = configWith(2);
  struct Case {
    const char* name;
    Items stored;
    std::optional<std::vector<std::pair<std::string, long long>>> expected;
  };
  // With 4, 7 and 2 stored, the missing action gets 8. About receives 999999 only when nothing is
  // stored; after an unknown item at 50 it becomes 53. Negative orders continue from their own
  // maximum, -3 giving -2, not from zero. At LLONG_MAX one more would overflow, so the added items
  // all share that value.
  const Case cases[] = {
      {"nothing stored", {}, {{{"theme_toggle", 0}, {"action_0", 1}, {"action_1", 2}, {"about", 999999}}}},
      {"complete", SolidAppBarActionsManager::defaultList(config), std::nullopt},
      {"one action lacking",
       {{"theme_toggle", "T", "", false, true, 4}, {"action_0", "F", "", true, true, 7}, {"about", "A", "", false, false, 2}},
       {{{"theme_toggle", 4}, {"action_0", 7}, {"about", 2}, {"action_1", 8}}}},
      {"only about", {{"about", "A", "", false, false, 0}},
       {{{"about", 0}, {"theme_toggle", 1}, {"action_0", 2}, {"action_1", 3}}}},
      {"unknown ids count but are kept",
       {{"gone", "G", "", false, true, 50}, {"theme_toggle", "T", "", false, true, 0}},
       {{{"gone", 50}, {"theme_toggle", 0}, {"action_0", 51}, {"action_1", 52}, {"about", 53}}}},
      {"negative orders", {{"theme_toggle", "T", "", false, true, -5}, {"action_0", "F", "", false, true, -3},
                           {"action_1", "D", "", false, true, -4}},
       {{{"theme_toggle", -5}, {"action_0", -3}, {"action_1", -4}, {"about", -2}}}},
      {"the highest order there is", {{"theme_toggle", "T", "", false, true, LLONG_MAX}},
       {{{"theme_toggle", LLONG_MAX}, {"action_0", LLONG_MAX}, {"action_1", LLONG_MAX}, {"about", LLONG_MAX}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = SolidAppBarActionsManager::completedList(c.stored, config);
    // Must come before the dereference of c.expected below, which is valid only when both
    // optionals hold a list.
    ASSERT_EQ(result.has_value(), c.expected.has_value());
    if (!result) continue;
    EXPECT_EQ(idsAndOrders(*result), *c.expected);
  }
  // The stored items keep their own settings; the added one is fresh.
  const auto result = SolidAppBarActionsManager::completedList(cases[2].stored, config);
  // The indices depend on the third row above: 1 is action_0, stored with overflow on, 2 is the
  // hidden About, and 3 is the added action_1. A row inserted before it in the table would break
  // these checks.
  EXPECT_TRUE((*result)[1].showInOverflow);
  EXPECT_FALSE((*result)[2].isVisible);
  EXPECT_TRUE((*result)[3].isVisible);
  EXPECT_FALSE((*result)[3].showInOverflow);
  EXPECT_EQ((*result)[3].label, "**Desktop Clock**\n\nWhat it does.");
}

TEST(SolidAppBarActionsManager, EffectiveSettingsComeFromTheFirstItemOrTheDefaults) {
  // The id appears twice and the first entry wins, although the second has the lower order. The
  // two flags are written overflow first here but visibility first in the effective settings, so
  // true, false becomes false, true.
  const Items stored = {{"action_0", "F", "", true, false, 9}, {"action_0", "F", "", false, true, 1}};
  EXPECT_EQ(SolidAppBarActionsManager::effectiveSettings(stored, "action_0", 100),
            (SolidAppBarEffectiveSettings{false, true, 9}));
  // The last argument is the order to fall back on when the id is not stored. Above, 100 was
  // ignored in favour of the stored 9; here 999999 is returned.
  EXPECT_EQ(SolidAppBarActionsManager::effectiveSettings(stored, "about", 999999),
            (SolidAppBarEffectiveSettings{true, false, 999999}));
  EXPECT_EQ(SolidAppBarActionsManager::effectiveSettings({}, "theme_toggle", 0),
            (SolidAppBarEffectiveSettings{true, false, 0}));
}

// The name is the text between the double asterisks, found even after leading line breaks and
// spaces. A label without them is returned whole, and an empty one stays empty.
TEST(DynamicOverflowMenu, ActionEntriesShowTheNameFromTheLabel) {
  EXPECT_EQ(DynamicOverflowMenu::actionEntryText("**Fullscreen**\n\nFill the screen with the clock."), "Fullscreen");
  EXPECT_EQ(DynamicOverflowMenu::actionEntryText("\n  **Desktop Clock**\n\n  Show it."), "Desktop Clock");
  EXPECT_EQ(DynamicOverflowMenu::actionEntryText("Plain label"), "Plain label");
  EXPECT_EQ(DynamicOverflowMenu::actionEntryText(""), "");
}

}  // namespace
}  // namespace nightdial
