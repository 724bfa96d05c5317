// The app bar's buttons: the first start's stored list, the user's order,
// visibility and overflow choices, the overflow menu's entries, and the
// buttons themselves.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "frame/views/app_bar/dynamic_overflow_menu.h"
#include "frame/views/app_bar/solid_app_bar.h"
#include "frame/views/app_bar/solid_scaffold_app_bar_builder.h"
#include "frame/views/icons/material_icon.h"
#include "frame/views/markdown_tooltip.h"
#include "tests/ui/frame/scaffold_fixture.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;
using test::ScaffoldTest;
using Ids = std::vector<std::string>;

/// A stored button list of (id, overflow, visible, order).
std::string storedList(const std::vector<std::tuple<std::string, bool, bool, long long>>& items) {
  // Starting from an array makes an empty list come out as "[]" and not "null". The items keep the
  // sequence they are given in, which decides between equal orders.
  auto list = nlohmann::ordered_json::array();
  for (const auto& [id, overflow, visible, order] : items) {
    // The label is just the id, so a test can tell a text taken from the store from one the app
    // supplies.
    list.push_back({{"id", id}, {"label", id}, {"showInOverflow", overflow}, {"isVisible", visible}, {"order", order}});
  }
  return list.dump();
}

// Most tests here put a button list into the store, open the scaffold at a chosen width, call
// settle() so that pending work is done, and then compare the ids on the bar. The width matters
// because buttons marked for overflow leave the bar only when it is narrow.
class AppBarTest : public ScaffoldTest {
 protected:
  // Null when the bar has no overflow menu. A rebuilt bar has new widgets, so tests call this
  // again after a change instead of keeping the pointer.
  DynamicOverflowMenu* overflowOf(SolidScaffold& scaffold) {
    return dynamic_cast<DynamicOverflowMenu*>(scaffold.appBar()->trailingItem("overflow"));
  }
  // The ids come in menu order, the same order as entryButtons().
  std::vector<std::string> entryIds(DynamicOverflowMenu& menu) {
    std::vector<std::string> ids;
    for (const auto& entry : menu.entries()) ids.push_back(entry.id);
    return ids;
  }
};

TEST_F(AppBarTest, FirstStartShowsDefaultOrderAndStoresTheFourItems) {
  auto& scaffold = open(800);
  // The app's own actions are named by their position: action_0 is Fullscreen and action_1 is
  // Desktop Clock.
  EXPECT_EQ(scaffold.appBar()->trailingIds(), (Ids{"theme_toggle", "action_0", "action_1", "about"}));
  settle();
  const auto stored = prefs->getString(SolidPreferencesNotifier::actionsKey);
  ASSERT_TRUE(stored);
  const auto list = nlohmann::json::parse(*stored);
  ASSERT_EQ(list.size(), 4u);
  // The first three are numbered by position; About carries 999999, which sorts it after them.
  const std::pair<const char*, long long> expected[] = {
      {"theme_toggle", 0}, {"action_0", 1}, {"action_1", 2}, {"about", 999999}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(list[i]["id"], expected[i].first);
    EXPECT_EQ(list[i]["order"], expected[i].second);
    EXPECT_EQ(list[i]["isVisible"], true);
    EXPECT_EQ(list[i]["showInOverflow"], false);
  }
  // An action is stored with its whole markdown tooltip as the label, not just its short name.
  EXPECT_EQ(list[1]["label"], "**Fullscreen**\n\nFill the screen with the clock.");
  // Once complete, later builds hand nothing over.
  const auto writes = prefs->writes().size();
  solidThemeNotifier().setThemeMode(ThemeMode::dark);
  settle();
  EXPECT_EQ(prefs->writes().size(), writes + 1) << "only the theme mode is written";
  EXPECT_EQ(scaffold.appBar()->trailingIds(), (Ids{"theme_toggle", "action_0", "action_1", "about"}));
}

TEST_F(AppBarTest, ListLackingAButtonGainsItAfterTheHighestOrder) {
  // The notifier already holds a list from an app with one action.
  solidPreferencesNotifier().initialize();
  // Each item is id, label, icon, overflow, visible and order. The sequence differs from the
  // orders on purpose: the list stays as given, while the bar sorts by order.
  solidPreferencesNotifier().setAppBarActions({{"theme_toggle", "Theme Toggle", "brightness_6", false, true, 4},
                                               {"action_0", "Fullscreen", "fullscreen", false, true, 7},
                                               {"about", "About", "info_outline", false, true, 2}});
  auto& scaffold = open(800);
  settle();
  const auto& items = solidPreferencesNotifier().config().appBarActions;
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[3].id, "action_1");
  // The highest order stored is 7, so the missing button gets 8. It is appended to the list, and
  // the bar shows the orders 2, 4, 7 and 8.
  EXPECT_EQ(items[3].order, 8);
  EXPECT_EQ(items[0].order, 4) << "the stored items keep their orders";
  EXPECT_EQ(scaffold.appBar()->trailingIds(), (Ids{"about", "theme_toggle", "action_0", "action_1"}));
}

TEST_F(AppBarTest, AButtonAddedSinceTheListWasStoredComesLastAtStart) {
  // As at a start after an upgrade: the store holds the list of an app with
  // one action, read before the app bar has told which buttons there are.
  prefs->setString(SolidPreferencesNotifier::actionsKey, storedList({{"theme_toggle", false, true, 4},
                                                                     {"action_0", false, true, 7},
                                                                     {"about", false, true, 2}}));
  auto& scaffold = open(800);
  settle();
  const auto stored = prefs->getString(SolidPreferencesNotifier::actionsKey);
  ASSERT_TRUE(stored);
  std::vector<std::pair<std::string, long long>> orders;
  for (const auto& item : nlohmann::json::parse(*stored)) orders.emplace_back(item["id"], item["order"]);
  // The stored list comes out sorted by order here, with About first, although it went in with the
  // theme toggle first.
  EXPECT_EQ(orders, (std::vector<std::pair<std::string, long long>>{
                        {"about", 2}, {"theme_toggle", 4}, {"action_0", 7}, {"action_1", 8}}));
  EXPECT_EQ(scaffold.appBar()->trailingIds(), (Ids{"about", "theme_toggle", "action_0", "action_1"}));
}

TEST_F(AppBarTest, OverflowButtonStaysOnAWideBarAndMovesIntoTheMenuOnANarrowOne) {
  prefs->setString(SolidPreferencesNotifier::actionsKey,
                   storedList({{"theme_toggle", false, true, 0},
                               {"action_0", true, true, 1},
                               {"action_1", false, true, 2},
                               {"about", true, true, 999999}}));
  // 600 is the narrowest width that still counts as wide; one pixel less, below, brings the menu.
  // The two widths together pin the boundary.
  auto& scaffold = open(600);
  settle();
  EXPECT_EQ(scaffold.appBar()->trailingIds(), (Ids{"theme_toggle", "action_0", "action_1", "about"}));
  EXPECT_EQ(overflowOf(scaffold), nullptr);

  ASSERT_TRUE(window().resizeTo(scaffold, 599, 480));
  // The two buttons marked for overflow leave the bar, and the menu takes its place after those
  // that remain.
  EXPECT_EQ(scaffold.appBar()->trailingIds(), (Ids{"theme_toggle", "action_1", "overflow"}));
  auto* menu = overflowOf(scaffold);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->get_accessible()->get_name(), "More");
  EXPECT_EQ(entryIds(*menu), (Ids{"action_0", "about"}));

  menu->clicked();
  // The popover needs a turn of the loop to be shown and laid out; the height check below depends
  // on it.
  test::pumpFor(100ms);
  ASSERT_NE(menu->popover(), nullptr);
  EXPECT_TRUE(menu->popover()->get_visible());
  ASSERT_EQ(menu->entryButtons().size(), 2u);
  auto* fullscreen = menu->entryButtons()[0];
  // The stored label was "action_0", so this name comes from the app's action and not from the
  // store.
  EXPECT_EQ(fullscreen->get_accessible()->get_name(), "Fullscreen");
  EXPECT_EQ(fullscreen->get_allocated_height(), 48);
  fullscreen->clicked();
  // The fixture notes each action that runs, so the list shows that the entry ran its own action
  // once.
  EXPECT_EQ(pressed, (std::vector<std::string>{"Fullscreen"}));
  test::pumpFor(100ms);
  // Choosing an entry also closes the menu, which is why it is opened again for the second one.
  EXPECT_FALSE(menu->popover()->get_visible());

  menu->clicked();
  test::pumpFor(100ms);
  // The second entry is About, which opens its dialog instead of running one of the app's actions.
  menu->entryButtons()[1]->clicked();
  ASSERT_NE(SolidAboutButton::shownDialog(), nullptr);
}

TEST_F(AppBarTest, HiddenButtonShowsNowhere) {
  // action_0 is both hidden and marked for overflow, and action_1 is only hidden. Neither may
  // appear, so being hidden outweighs the overflow mark.
  prefs->setString(SolidPreferencesNotifier::actionsKey,
                   storedList({{"theme_toggle", false, true, 0},
                               {"action_0", true, false, 1},
                               {"action_1", false, false, 2},
                               {"about", true, true, 999999}}));
  auto& scaffold = open(800);
  settle();
  EXPECT_EQ(scaffold.appBar()->trailingIds(), (Ids{"theme_toggle", "about"}));
  ASSERT_TRUE(window().resizeTo(scaffold, 500, 480));
  // About is now the only entry, and one is enough for the menu to be shown.
  EXPECT_EQ(scaffold.appBar()->trailingIds(), (Ids{"theme_toggle", "overflow"}));
  EXPECT_EQ(entryIds(*overflowOf(scaffold)), (Ids{"about"}));
  EXPECT_EQ(test::findByName(scaffold, "Fullscreen"), nullptr);
  EXPECT_EQ(test::findByName(scaffold, "Desktop Clock"), nullptr);
}

TEST_F(AppBarTest, OrdersSortTheButtonsAndEqualOrdersKeepTheirSequence) {
  struct Case {
    // The orders stand in the sequence in which the items are stored, which is what ties fall back
    // on.
    long long theme, a0, a1, about;
    Ids expected;
  };
  // In the last case action_1 has 0 and comes first; the other three tie at 1 and keep their
  // stored sequence of theme_toggle, action_0, about. That needs a stable sort.
  const Case cases[] = {
      {5, 5, 5, 5, {"theme_toggle", "action_0", "action_1", "about"}},
      {3, 1, 2, 0, {"about", "action_0", "action_1", "theme_toggle"}},
      {1, 1, 0, 1, {"action_1", "theme_toggle", "action_0", "about"}},
  };
  for (const auto& c : cases) {
    prefs->setString(SolidPreferencesNotifier::actionsKey, storedList({{"theme_toggle", false, true, c.theme},
                                                                       {"action_0", false, true, c.a0},
                                                                       {"action_1", false, true, c.a1},
                                                                       {"about", false, true, c.about}}));
    // Renews the frame's preferences before the window opens, so that this case reads its own list
    // and not the one left by the case before.
    test::freshFramePreferences();
    auto& scaffold = open(800);
    settle();
    EXPECT_EQ(scaffold.appBar()->trailingIds(), c.expected);
    // Each case opens a scaffold of its own, so this one's window is closed first.
    closeWindow();
  }
}

TEST_F(AppBarTest, ThemeEntryTextAndIconFollowTheMode) {
  // Only the theme toggle is marked for overflow, so the menu has a single entry and index 0 is
  // sure to be it.
  prefs->setString(SolidPreferencesNotifier::actionsKey,
                   storedList({{"theme_toggle", true, true, 0}, {"action_0", false, true, 1},
                               {"action_1", false, true, 2}, {"about", false, true, 999999}}));
  struct Case {
    ThemeMode mode;
    Brightness desktop;
    const char* text;
    const char* icon;
  };
  // The text offers the opposite of the brightness now showing, while the icon follows the
  // desktop. In the second case the app is dark on a light desktop, so the text offers light but
  // the icon is "dark_mode".
  const Case cases[] = {
      // From light or dark the toggle goes to system: the system-mode icon.
      {ThemeMode::light, Brightness::light, "Switch to Dark Mode", "dark_mode"},
      {ThemeMode::dark, Brightness::light, "Switch to Light Mode", "dark_mode"},
      {ThemeMode::dark, Brightness::dark, "Switch to Light Mode", "wb_sunny_outlined"},
      {ThemeMode::system, Brightness::light, "Switch to Dark Mode", "dark_mode"},
      {ThemeMode::system, Brightness::dark, "Switch to Light Mode", "wb_sunny_outlined"},
  };
  auto& scaffold = open(500);
  for (const auto& c : cases) {
    SCOPED_TRACE(themeModeName(c.mode));
    brightness->set(c.desktop);
    solidThemeNotifier().setThemeMode(c.mode);
    // A new mode rebuilds the bar, so the menu is fetched after this and not once before the loop.
    settle();
    auto* menu = overflowOf(scaffold);
    ASSERT_NE(menu, nullptr);
    menu->open();
    ASSERT_EQ(menu->entryButtons().size(), 1u);
    auto* entry = menu->entryButtons()[0];
    EXPECT_EQ(entry->get_accessible()->get_name(), c.text);
    const MaterialIcon* icon = nullptr;
    // The entry is searched from the top down for its icon; the guard keeps the first one found.
    test::forEachWidget(*entry, [&](Gtk::Widget& w) {
      if (!icon) icon = dynamic_cast<MaterialIcon*>(&w);
    });
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->name(), c.icon);
    // Closes the menu before the next case replaces the bar beneath it.
    menu->popover()->popdown();
  }
  // Choosing the entry toggles the theme (system on a dark desktop: light).
  overflowOf(scaffold)->open();
  overflowOf(scaffold)->entryButtons()[0]->clicked();
  EXPECT_EQ(solidThemeNotifier().themeMode(), ThemeMode::light);
  settle();
  // The app is light now, so the entry offers dark. The menu is looked up once more because the
  // toggle rebuilt the bar.
  EXPECT_EQ(overflowOf(scaffold)->entries().at(0).text, "Switch to Dark Mode");
}

TEST_F(AppBarTest, TitleMenuButtonAndActionButtonsLookAsSpecified) {
  auto& scaffold = open(599);
  auto& bar = *scaffold.appBar();
  EXPECT_EQ(bar.title().get_text(), "Nightdial");
  // Kept in a variable because the iterator reads from this list and must not outlive it.
  auto list = bar.title().get_attributes();
  const auto attributes = pango_attr_list_get_iterator(list.gobj());
  // Size, weight and letter spacing are all integer attributes, hence the same cast. The lookup
  // gives null for an attribute that is not set, so the three are asserted before they are read.
  auto* size = reinterpret_cast<PangoAttrInt*>(pango_attr_iterator_get(attributes, PANGO_ATTR_SIZE));
  auto* weight = reinterpret_cast<PangoAttrInt*>(pango_attr_iterator_get(attributes, PANGO_ATTR_WEIGHT));
  auto* spacing = reinterpret_cast<PangoAttrInt*>(pango_attr_iterator_get(attributes, PANGO_ATTR_LETTER_SPACING));
  ASSERT_TRUE(size && weight && spacing);
  // Pango counts 1024 units to the point, so 18 points are 18432.
  EXPECT_EQ(size->value, 18 * PANGO_SCALE);
  EXPECT_EQ(weight->value, PANGO_WEIGHT_BOLD);
  // 0.3 times 1024 is 307.2, cut to 307.
  EXPECT_EQ(spacing->value, -307);  // -0.3 pt
  // The iterator comes from the C interface, so it is freed by hand.
  pango_attr_iterator_destroy(attributes);

  ASSERT_NE(bar.menuButton(), nullptr);
  EXPECT_EQ(dynamic_cast<MaterialIcon*>(bar.menuButton()->get_child())->name(), "menu");
  EXPECT_EQ(bar.menuTooltip()->message(),
            "**Menu**\n\nOpen the menu of pages. The lines turn wavy once you log in to your Pod.");
  // The logged-in look, for when logins arrive.
  std::unique_ptr<Gtk::Button> wavy(SolidScaffoldAppBarBuilder::buildMenuButton(true, {}));
  // The button is built apart from the bar with true for logged in; as no container takes it, the
  // test owns it through the unique_ptr.
  EXPECT_EQ(dynamic_cast<MaterialIcon*>(wavy->get_child())->name(), "water");
  EXPECT_EQ(std::string(SolidScaffoldAppBarBuilder::menuTooltipLoggedIn),
            "**Menu**\n\nOpen the menu of pages. The wavy lines show you are logged in to your Pod.");

  auto* tooltip = dynamic_cast<MarkdownTooltip*>(bar.trailingItem("action_1"));
  ASSERT_NE(tooltip, nullptr);
  EXPECT_EQ(tooltip->message(), "**Desktop Clock**\n\nShow just the clock.");
  // The bar holds the tooltip wrapper, and the real button is its child.
  auto* button = dynamic_cast<Gtk::Button*>(tooltip->child());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(dynamic_cast<MaterialIcon*>(button->get_child())->size(), 22);
  // The button must be at least 40 each way although its icon is only 22, so the area to press is
  // larger than the picture.
  EXPECT_GE(button->get_allocated_width(), 40);
  EXPECT_GE(button->get_allocated_height(), 40);
  EXPECT_EQ(button->get_accessible()->get_name(), "Desktop Clock");
  button->clicked();
  EXPECT_EQ(pressed, (std::vector<std::string>{"Desktop Clock"}));
}

TEST_F(AppBarTest, ThemeToggleOnTheBarTogglesAndTheBarFollows) {
  auto& scaffold = open(800);
  // The toggle sits inside its markdown tooltip.
  auto button = [&] {
    // Looks the toggle up afresh on each call and gives null if the wrapper or the button is
    // missing.
    auto* tooltip = dynamic_cast<MarkdownTooltip*>(scaffold.appBar()->trailingItem("theme_toggle"));
    return tooltip ? dynamic_cast<Gtk::Button*>(tooltip->child()) : nullptr;
  };
  auto* toggle = button();
  ASSERT_NE(toggle, nullptr);
  EXPECT_NE(dynamic_cast<MarkdownTooltip*>(toggle->get_parent())->message().find("**Theme**"), std::string::npos);
  EXPECT_EQ(toggle->get_accessible()->get_name(), "Theme");
  // clicked() does not move the focus, so it is set here; the last check is about whether the
  // rebuilt toggle gets it back.
  toggle->grab_focus();
  // From light the toggle goes back to following the desktop.
  toggle->clicked();
  EXPECT_EQ(solidThemeNotifier().themeMode(), ThemeMode::system);
  settle();
  auto* rebuilt = button();
  ASSERT_NE(rebuilt, nullptr);
  // The bar was rebuilt, so this must be another widget. The old pointer is only compared from
  // here on, not used.
  EXPECT_NE(rebuilt, toggle);
  // The mode is now system on a light desktop, which gives the same icon as that case of the
  // overflow entry.
  EXPECT_EQ(dynamic_cast<MaterialIcon*>(rebuilt->get_child())->name(), "dark_mode");
  EXPECT_TRUE(rebuilt->has_focus()) << "the keyboard stays on the toggle";
}

}  // namespace
}  // namespace nightdial
