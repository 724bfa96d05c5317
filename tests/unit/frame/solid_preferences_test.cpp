/*
 * Drives SolidPreferencesNotifier over an in-memory store and checks both what it reports and what
 * it leaves stored. The tests of the button list put text in the store where they need it, call
 * initialize() and then pass the app's buttons to setAppBarActions(). That order matters, because
 * a stored list cannot be merged before the app's own list is known. The other tests set the menu
 * placement or a whole config and look at the stored keys. The last one calls the merge function
 * directly, with no store at all.
 */
#include "frame/services/solid_preferences.h"

#include <gtest/gtest.h>

#include <memory>

#include "frame/services/solid_preferences_serialization.h"
#include "tests/support/fake_services.h"

namespace nightdial {
namespace {

using Items = std::vector<SolidAppBarActionItem>;

/// The app's complete list as the app bar hands it over.
Items appList() {
  // The fields are id, label, icon, showInOverflow, isVisible and order. The icon is left out of
  // the stored JSON, so a restored button has to take it from this list. The 999999 keeps About
  // last while the other orders start at 0.
  return {
      {"theme_toggle", "Theme Toggle", "brightness_6", false, true, 0},
      {"action_0", "**Fullscreen**", "fullscreen", false, true, 1},
      {"action_1", "**Desktop Clock**", "desktop_windows_outlined", false, true, 2},
      {"about", "About", "info_outline", false, true, 999999},
  };
}

class SolidPreferencesTest : public testing::Test {
 protected:
  // Declared before the store pointer, which is initialised from it; members are built in the
  // order of their declaration.
  test::InstalledFakes fakes;
  std::shared_ptr<MemoryPrefsStore> store = fakes.prefs;
};

TEST_F(SolidPreferencesTest, NothingStoredGivesDefaultsAndStoresTheHandedOverList) {
  SolidPreferencesNotifier prefs;
  int notified = 0;
  auto sub = prefs.listen([&] { ++notified; });
  prefs.initialize();
  EXPECT_TRUE(prefs.initialized());
  EXPECT_TRUE(prefs.menuInBottomBarForScaffold());
  EXPECT_EQ(prefs.config().themeModeConfig, SolidThemeModeConfig{});
  EXPECT_TRUE(prefs.config().appBarActions.empty());
  // initialize() alone writes no button list, even when the key is missing. The first write comes
  // with the app's list.
  EXPECT_FALSE(store->contains(SolidPreferencesNotifier::actionsKey));
  EXPECT_EQ(notified, 1);

  prefs.setAppBarActions(appList());
  EXPECT_EQ(prefs.config().appBarActions, appList());
  // Compared character by character, so the order of the fields, the missing spaces and the
  // missing icon all belong to the stored format.
  EXPECT_EQ(*store->getString(SolidPreferencesNotifier::actionsKey),
            R"([{"id":"theme_toggle","label":"Theme Toggle","showInOverflow":false,"isVisible":true,"order":0},)"
            R"({"id":"action_0","label":"**Fullscreen**","showInOverflow":false,"isVisible":true,"order":1},)"
            R"({"id":"action_1","label":"**Desktop Clock**","showInOverflow":false,"isVisible":true,"order":2},)"
            R"({"id":"about","label":"About","showInOverflow":false,"isVisible":true,"order":999999}])");
  // One notification came from initialize(), which tells its listeners even when nothing was
  // stored, and one from the new list.
  EXPECT_EQ(notified, 2);

  // Initialising again reads nothing and tells nobody.
  prefs.initialize();
  EXPECT_EQ(notified, 2);
}

TEST_F(SolidPreferencesTest, ALoneHiddenAboutItemIsMergedIntoTheAppsList) {
  // Only two fields are given. The absent order counts as 0, which is why About moves to the front
  // although the app gives it 999999.
  store->setString(SolidPreferencesNotifier::actionsKey, R"([{"id":"about","isVisible":false}])");
  SolidPreferencesNotifier prefs;
  prefs.initialize();
  // The buttons are not known yet: the stored list waits.
  EXPECT_TRUE(prefs.config().appBarActions.empty());

  prefs.setAppBarActions(appList());
  const auto& list = prefs.config().appBarActions;
  ASSERT_EQ(list.size(), 4u);
  // About: hidden, order 0 (absent), label and icon from the app. The
  // buttons the stored list lacks follow it, visible and on the bar, in
  // their own sequence.
  EXPECT_EQ(list[0].id, "about");
  EXPECT_FALSE(list[0].isVisible);
  EXPECT_EQ(list[0].order, 0);
  EXPECT_EQ(list[0].label, "About");
  EXPECT_EQ(list[0].icon, "info_outline");
  // The arguments of copyWith are showInOverflow, isVisible and order. The highest restored order
  // is 0, so the three added buttons get 1, 2 and 3 in place of the app's own 0, 1 and 2.
  EXPECT_EQ(list[1], appList()[0].copyWith(false, true, 1));
  EXPECT_EQ(list[2], appList()[1].copyWith(false, true, 2));
  EXPECT_EQ(list[3], appList()[2].copyWith(false, true, 3));
}

TEST_F(SolidPreferencesTest, ButtonsAStoredListLacksComeAfterItsHighestOrder) {
  struct Case {
    const char* what;
    const char* stored;
    std::vector<std::pair<std::string, long long>> expected;
  };
  // Added buttons count up from the highest order among the restored buttons the app knows. In the
  // first case the highest of 4, 7 and 2 is 7, so action_1 gets 8. In the second it is -3, which
  // gives -2 and -1. In the third the 50 belongs to an id that is dropped first, so the count goes
  // on from 3. In the fourth one more would overflow a signed 64-bit number, so the order stays at
  // the maximum and the restored button keeps its place ahead of the added one.
  const Case cases[] = {
      {"an action added since",
       R"([{"id":"theme_toggle","order":4},{"id":"action_0","order":7},{"id":"about","order":2}])",
       {{"about", 2}, {"theme_toggle", 4}, {"action_0", 7}, {"action_1", 8}}},
      {"two buttons lacking, numbered in the app's sequence",
       R"([{"id":"about","order":-3},{"id":"action_1","order":-5}])",
       {{"action_1", -5}, {"about", -3}, {"theme_toggle", -2}, {"action_0", -1}}},
      {"an unknown id does not count",
       R"([{"id":"action_9","order":50},{"id":"theme_toggle","order":1},{"id":"action_0","order":2},)"
       R"({"id":"about","order":3}])",
       {{"theme_toggle", 1}, {"action_0", 2}, {"about", 3}, {"action_1", 4}}},
      {"the highest order there is",
       R"([{"id":"theme_toggle","order":9223372036854775807},{"id":"action_0","order":0},{"id":"about","order":1}])",
       {{"action_0", 0}, {"about", 1}, {"theme_toggle", 9223372036854775807}, {"action_1", 9223372036854775807}}},
      {"complete: every stored order is kept",
       R"([{"id":"theme_toggle","order":3},{"id":"action_0","order":1},{"id":"action_1","order":1},)"
       R"({"id":"about","order":0}])",
       {{"about", 0}, {"action_0", 1}, {"action_1", 1}, {"theme_toggle", 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    store->setString(SolidPreferencesNotifier::actionsKey, c.stored);
    // A new notifier for each case, because a second initialize() on the same one reads nothing.
    SolidPreferencesNotifier prefs;
    prefs.initialize();
    prefs.setAppBarActions(appList());
    // Pairs in list order check the position as well as the number, which matters where two orders
    // are equal.
    std::vector<std::pair<std::string, long long>> got;
    for (const auto& item : prefs.config().appBarActions) got.emplace_back(item.id, item.order);
    EXPECT_EQ(got, c.expected);
    // What is stored is what the next start reads.
    std::vector<std::pair<std::string, long long>> stored;
    for (const auto& item : SolidPreferencesSerialization::parseActionsJson(
             *store->getString(SolidPreferencesNotifier::actionsKey), appList()))
      stored.emplace_back(item.id, item.order);
    EXPECT_EQ(stored, c.expected);
  }
}

TEST_F(SolidPreferencesTest, UnknownIdsAreDroppedAtTheMergeAndFromTheStore) {
  store->setString(SolidPreferencesNotifier::actionsKey,
                   R"([{"id":"action_7","label":"Gone","showInOverflow":true,"isVisible":true,"order":3},)"
                   R"({"id":"action_0","label":"Old label","showInOverflow":true,"isVisible":true,"order":5}])");
  SolidPreferencesNotifier prefs;
  prefs.initialize();
  prefs.setAppBarActions(appList());
  const auto& list = prefs.config().appBarActions;
  ASSERT_EQ(list.size(), 4u);
  for (const auto& item : list) EXPECT_NE(item.id, "action_7");
  // Fullscreen keeps its restored arrangement with the app's current label;
  // the buttons the stored list lacks come after it.
  EXPECT_EQ(list[0].id, "action_0");
  EXPECT_TRUE(list[0].showInOverflow);
  // Order 5 is now the highest known one, so the three added buttons follow with 6, 7 and 8. The 3
  // of the dropped button plays no part.
  EXPECT_EQ(list[0].order, 5);
  EXPECT_EQ(list[0].label, "**Fullscreen**");
  // The merged list is written back, so the unknown id is gone for later starts too.
  EXPECT_EQ(store->getString(SolidPreferencesNotifier::actionsKey)->find("action_7"), std::string::npos);
}

TEST_F(SolidPreferencesTest, AStoredValueThatIsNotAListIsIgnored) {
  // In turn: no JSON, an object instead of an array, entries that are not objects, an id that is
  // not a string and an order that is not a number. A missing order counts as 0, but one of the
  // wrong kind makes the entry useless: About stays last with 999999 instead of moving to the
  // front.
  for (const char* bad : {"not json", "{\"id\":\"about\"}", "[1,2]", R"([{"id":5}])", R"([{"id":"about","order":"x"}])"}) {
    SCOPED_TRACE(bad);
    store->setString(SolidPreferencesNotifier::actionsKey, bad);
    SolidPreferencesNotifier prefs;
    prefs.initialize();
    prefs.setAppBarActions(appList());
    EXPECT_EQ(prefs.config().appBarActions, appList());
    // The unreadable text has been replaced by the app's list, so the next start finds a good
    // value.
    EXPECT_EQ(SolidPreferencesSerialization::parseActionsJson(*store->getString(SolidPreferencesNotifier::actionsKey),
                                                              appList()),
              appList());
  }
}

TEST_F(SolidPreferencesTest, AWrongKindUnderAKnownKeyReadsAsMissing) {
  // Each key gets a kind it does not expect: text for the two flags and a number for the button
  // list. The results below are the same as with an empty store.
  store->setString(SolidPreferencesNotifier::darkKey, "yes");
  store->setInt(SolidPreferencesNotifier::actionsKey, 3);
  store->setString(SolidPreferencesNotifier::menuKey, "bottom");
  SolidPreferencesNotifier prefs;
  prefs.initialize();
  EXPECT_TRUE(prefs.config().themeModeConfig.darkModeEnabled);
  EXPECT_TRUE(prefs.menuInBottomBarForScaffold());
  prefs.setAppBarActions(appList());
  EXPECT_EQ(prefs.config().appBarActions, appList());
}

TEST_F(SolidPreferencesTest, MenuPlacementIsStoredOnlyWhenItChanges) {
  SolidPreferencesNotifier prefs;
  prefs.initialize();
  // Counting starts after initialize(), so its own notification is not included.
  int notified = 0;
  auto sub = prefs.listen([&] { ++notified; });

  // Unset is already the current state, so this call changes nothing.
  prefs.setMenuInBottomBar(std::nullopt);
  EXPECT_EQ(notified, 0);
  EXPECT_TRUE(store->writes().empty());

  prefs.setMenuInBottomBar(false);
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(store->getBool(SolidPreferencesNotifier::menuKey), false);
  EXPECT_FALSE(prefs.menuInBottomBarForScaffold());

  // The number of writes is compared before and after, since an equal value written again would
  // not show in the stored content.
  const auto writes = store->writes().size();
  prefs.setMenuInBottomBar(false);
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(store->writes().size(), writes);

  // Unset is a third state beside true and false and is kept as a missing key. The scaffold then
  // gets true, as it does on a first start.
  prefs.setMenuInBottomBar(std::nullopt);
  EXPECT_FALSE(store->contains(SolidPreferencesNotifier::menuKey));
}

TEST_F(SolidPreferencesTest, AnEmptyListRemovesTheKey) {
  SolidPreferencesNotifier prefs;
  prefs.initialize();
  prefs.setAppBarActions(appList());
  ASSERT_TRUE(store->contains(SolidPreferencesNotifier::actionsKey));
  // The key is removed instead of holding an empty array, so the next start behaves as if no list
  // had ever been stored.
  prefs.setAppBarActions({});
  EXPECT_FALSE(store->contains(SolidPreferencesNotifier::actionsKey));
}

TEST_F(SolidPreferencesTest, SetConfigStoresEveryPart) {
  SolidPreferencesNotifier prefs;
  prefs.initialize();
  SolidPreferencesConfig config;
  // Just two theme flags differ from their defaults. The light flag is still expected in the store
  // below, so setConfig also writes the parts that were not changed.
  config.themeModeConfig.systemModeEnabled = false;
  config.themeModeConfig.smartToggle = false;
  config.appBarActions = appList();
  config.menuInBottomBar = true;
  prefs.setConfig(config);
  EXPECT_EQ(store->getBool(SolidPreferencesNotifier::systemKey), false);
  EXPECT_EQ(store->getBool(SolidPreferencesNotifier::smartKey), false);
  EXPECT_EQ(store->getBool(SolidPreferencesNotifier::lightKey), true);
  EXPECT_EQ(store->getBool(SolidPreferencesNotifier::menuKey), true);
  EXPECT_TRUE(store->contains(SolidPreferencesNotifier::actionsKey));

  // A fresh notifier reads the same choices back.
  SolidPreferencesNotifier again;
  again.initialize();
  // The buttons are left out of this comparison, because a restored list waits for
  // setAppBarActions().
  EXPECT_EQ(again.config().themeModeConfig, config.themeModeConfig);
  EXPECT_EQ(again.config().menuInBottomBar, true);
}

TEST(SolidPreferencesSerializationTest, MergeSortsByOrderAndKeepsEqualOrdersInSequence) {
  // About appears twice, with order 1 and then 0. The labels x and y differ from the app's, so
  // they show which side supplies the label.
  Items restored = {{"about", "x", "", false, true, 1}, {"theme_toggle", "y", "", true, false, 1},
                    {"about", "x", "", true, true, 0}};
  // About gets 0 and the theme toggle 1, then action_0 and action_1 are added with 2 and 3.
  const auto merged = SolidPreferencesSerialization::mergeRestoredActions(restored, appList());
  ASSERT_EQ(merged.size(), 4u);
  // The last "about" counts (order 0); the theme toggle is hidden with order 1.
  EXPECT_EQ(merged[0].id, "about");
  EXPECT_TRUE(merged[0].showInOverflow);
  EXPECT_EQ(merged[1].id, "theme_toggle");
  EXPECT_EQ(merged[2].id, "action_0");
  EXPECT_EQ(merged[3].id, "action_1");
  EXPECT_FALSE(merged[1].isVisible);
  EXPECT_EQ(merged[1].label, "Theme Toggle");
}

}  // namespace
}  // namespace nightdial
