// The arrangement rules behind the Settings dialog's button list: the
// default order of each kind of id, the reset to the defaults, and moving
// one button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/services/settings/solid_app_bar_arrangement.h"

namespace nightdial {
namespace {

using Ids = std::vector<std::string>;

Ids idsOf(const std::vector<SolidAppBarActionItem>& items) {
  Ids ids;
  for (const auto& item : items) ids.push_back(item.id);
  return ids;
}

std::vector<long long> ordersOf(const std::vector<SolidAppBarActionItem>& items) {
  std::vector<long long> orders;
  for (const auto& item : items) orders.push_back(item.order);
  return orders;
}

TEST(PreferencesDialogDefaults, DefaultOrderOfEachKindOfId) {
  const std::pair<const char*, long long> cases[] = {
      {"theme_toggle", 0},
      {"about", 900},
      {"action_0", 100},
      {"action_1", 101},
      {"action_42", 142},
      {"action_007", 107},
      // Not a whole number after the prefix: 100.
      {"action_", 100},
      {"action_x", 100},
      {"action_-1", 100},
      {"action_+1", 100},
      {"action_1.5", 100},
      {"action_ 3", 100},
      {"action_3 ", 100},
      {"action_99999999999999999999999", 100},
      // No known kind: after the actions, before About.
      {"profile", 500},
      {"", 500},
      {"Action_1", 500},
  };
  for (const auto& [id, order] : cases) EXPECT_EQ(solidDefaultOrderForAction(id), order) << '"' << id << '"';
}

TEST(PreferencesDialogDefaults, ResetShowsEveryButtonOnTheBarInDefaultSequence) {
  const std::vector<SolidAppBarActionItem> arranged{
      {"about", "About", "info_outline", true, false, 0},
      {"action_1", "Desktop Clock", "desktop_windows_outlined", false, false, 1},
      {"theme_toggle", "Theme Toggle", "brightness_6", true, true, 2},
      {"action_0", "Fullscreen", "fullscreen", false, true, 3},
  };
  const auto reset = solidDefaultAppBarActions(arranged);
  EXPECT_EQ(idsOf(reset), (Ids{"theme_toggle", "action_0", "action_1", "about"}));
  EXPECT_EQ(ordersOf(reset), (std::vector<long long>{0, 1, 2, 3}));
  for (const auto& item : reset) {
    EXPECT_TRUE(item.isVisible) << item.id;
    EXPECT_FALSE(item.showInOverflow) << item.id;
  }
  // Labels and icons stay with their ids.
  EXPECT_EQ(reset[1].label, "Fullscreen");
  EXPECT_EQ(reset[1].icon, "fullscreen");
  EXPECT_EQ(reset[3].label, "About");

  // Ten actions sort by number, not as text; an id of no known kind sits
  // before About; equal defaults keep their sequence.
  std::vector<SolidAppBarActionItem> many;
  for (const char* id : {"about", "action_10", "extra", "action_x", "action_2", "action_0", "theme_toggle"})
    many.push_back({id, id, "", true, false, 3});
  EXPECT_EQ(idsOf(solidDefaultAppBarActions(many)),
            (Ids{"theme_toggle", "action_x", "action_0", "action_2", "action_10", "extra", "about"}));
  EXPECT_TRUE(solidDefaultAppBarActions({}).empty());
}

TEST(PreferencesDialogDefaults, MovingPutsTheButtonAtItsFinalPositionAndRenumbers) {
  struct Case {
    std::size_t from, to;
    Ids expected;
  };
  const Case cases[] = {
      {2, 1, {"theme_toggle", "action_1", "action_0", "about"}},
      {0, 3, {"action_0", "action_1", "about", "theme_toggle"}},
      {3, 0, {"about", "theme_toggle", "action_0", "action_1"}},
      {1, 1, {"theme_toggle", "action_0", "action_1", "about"}},
  };
  for (const auto& c : cases) {
    std::vector<SolidAppBarActionItem> items{
        {"theme_toggle", "", "", false, true, 7}, {"action_0", "", "", true, false, 7},
        {"action_1", "", "", false, true, 100}, {"about", "", "", false, true, 999999}};
    EXPECT_TRUE(moveAppBarAction(items, c.from, c.to));
    EXPECT_EQ(idsOf(items), c.expected) << c.from << " -> " << c.to;
    EXPECT_EQ(ordersOf(items), (std::vector<long long>{0, 1, 2, 3}));
    // The moved button keeps its other settings.
    for (const auto& item : items) {
      if (item.id == "action_0") {
        EXPECT_FALSE(item.isVisible);
      }
    }
  }
  std::vector<SolidAppBarActionItem> two{{"a", "", "", false, true, 5}, {"b", "", "", false, true, 6}};
  EXPECT_FALSE(moveAppBarAction(two, 2, 0));
  EXPECT_FALSE(moveAppBarAction(two, 0, 2));
  EXPECT_EQ(ordersOf(two), (std::vector<long long>{5, 6})) << "a refused move changes nothing";
}

}  // namespace
}  // namespace nightdial
