// The scaffold's width classes: rail from 600 up, drawer and menu button
// below, the bottom bar only with the menu-in-bottom-bar choice; and the
// switch between them when the window is resized.
#include <gtest/gtest.h>

#include "frame/views/app_bar/solid_app_bar.h"
#include "frame/views/scaffold/solid_nav_bar.h"
#include "frame/views/scaffold/solid_nav_drawer.h"
#include "tests/ui/frame/scaffold_fixture.h"

namespace nightdial {
namespace {

using test::findByName;
using test::ScaffoldTest;

TEST_F(ScaffoldTest, WidthClassesChooseRailDrawerAndBottomBar) {
  struct Case {
    int width;
    std::optional<bool> menuInBottomBar;  // none: never chosen (bottom)
    bool rail, drawer, menuButton, bottomBar, drawerListsPages;
  };
  const Case cases[] = {
      {800, std::nullopt, true, false, false, false, false},
      {600, std::nullopt, true, false, false, false, false},
      {600, false, true, false, false, false, false},
      {599, std::nullopt, false, true, true, true, false},
      {599, true, false, true, true, true, false},
      {599, false, false, true, true, false, true},
      {360, false, false, true, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("width " + std::to_string(c.width) + " menu " +
                 (c.menuInBottomBar ? std::to_string(*c.menuInBottomBar) : "unset"));
    if (c.menuInBottomBar)
      prefs->setBool(SolidPreferencesNotifier::menuKey, *c.menuInBottomBar);
    else
      prefs->remove(SolidPreferencesNotifier::menuKey);
    test::freshFramePreferences();

    auto& scaffold = open(c.width);
    EXPECT_EQ(scaffold.navBar() != nullptr, c.rail);
    EXPECT_EQ(scaffold.drawer() != nullptr, c.drawer);
    ASSERT_NE(scaffold.appBar(), nullptr);
    EXPECT_EQ(scaffold.appBar()->menuButton() != nullptr, c.menuButton);
    EXPECT_EQ(scaffold.bottomBar() != nullptr, c.bottomBar);
    if (scaffold.drawer()) {
      EXPECT_EQ(scaffold.drawer()->listsPages(), c.drawerListsPages);
    }
    if (scaffold.bottomBar()) {
      EXPECT_EQ(scaffold.bottomBar()->get_allocated_height(), SolidNavBar::bottomHeight);
      EXPECT_EQ(scaffold.bottomBar()->destinationCount(), 2);
    }
    if (scaffold.navBar()) {
      EXPECT_GE(scaffold.navBar()->get_allocated_width(), SolidNavBar::minWidth);
      EXPECT_TRUE(scaffold.navBar()->get_mapped());
    }
    // The divider across the top of the body, one pixel high.
    EXPECT_TRUE(scaffold.divider().get_mapped());
    EXPECT_EQ(scaffold.divider().get_allocated_height(), 1);
    EXPECT_EQ(findByName(scaffold, "Menu") != nullptr, c.menuButton);
    closeWindow();
  }
}

// Crosses the limit in both directions and changes the page in each layout, so a selection kept by
// only one of the bars would be lost on the way.
TEST_F(ScaffoldTest, ResizingSwitchesLayoutsAndKeepsTheSelectedPage) {
  auto& scaffold = open(800);
  ASSERT_NE(scaffold.navBar(), nullptr);
  scaffold.navBar()->destination(1).clicked();
  EXPECT_EQ(scaffold.selectedIndex(), 1);
  EXPECT_EQ(scaffold.pageStack().get_visible_child_name(), "page1");

  // resizeTo() returns true only once the scaffold has the new width and isNarrow() agrees with
  // it, so the layout can be checked right away.
  ASSERT_TRUE(window().resizeTo(scaffold, 599, 480));
  EXPECT_EQ(scaffold.navBar(), nullptr);
  ASSERT_NE(scaffold.bottomBar(), nullptr);
  EXPECT_EQ(scaffold.bottomBar()->selectedIndex(), 1);
  // The bottom bar marks its selected page with the rail's pill.
  EXPECT_FALSE(scaffold.bottomBar()->indicatorShown(0));
  EXPECT_TRUE(scaffold.bottomBar()->indicatorShown(1));
  ASSERT_NE(scaffold.drawer(), nullptr);
  EXPECT_EQ(scaffold.pageStack().get_visible_child_name(), "page1");
  EXPECT_NE(scaffold.appBar()->menuButton(), nullptr);

  scaffold.bottomBar()->destination(0).clicked();
  // Exactly 600 is already wide, because narrow means below 600. The page chosen in the bottom bar
  // must now appear in the rail.
  ASSERT_TRUE(window().resizeTo(scaffold, 600, 480));
  ASSERT_NE(scaffold.navBar(), nullptr);
  EXPECT_EQ(scaffold.navBar()->selectedIndex(), 0);
  EXPECT_TRUE(scaffold.navBar()->indicatorShown(0));
  EXPECT_FALSE(scaffold.navBar()->indicatorShown(1));
  EXPECT_EQ(scaffold.drawer(), nullptr);
  EXPECT_EQ(scaffold.bottomBar(), nullptr);
  EXPECT_EQ(scaffold.appBar()->menuButton(), nullptr);
  // Every page was made once, however often the layout changed.
  EXPECT_EQ(made[0], 1);
  // The counters rise inside the fixture's page builders, so a layout switch that built its pages
  // anew would give 2 or more here.
  EXPECT_EQ(made[1], 1);
}

// Pages are made lazily but kept afterwards: page 1 is null until it is selected, and page 0 still
// exists after that, merely unmapped.
TEST_F(ScaffoldTest, OnlyTheShownPageIsMapped) {
  auto& scaffold = open(800);
  ASSERT_NE(scaffold.page(0), nullptr);
  EXPECT_EQ(scaffold.page(1), nullptr) << "a page is made when first shown";
  EXPECT_TRUE(scaffold.page(0)->get_mapped());
  scaffold.onMenuSelected(1);
  test::pumpFor(std::chrono::milliseconds(30));
  ASSERT_NE(scaffold.page(1), nullptr);
  EXPECT_TRUE(scaffold.page(1)->get_mapped());
  EXPECT_FALSE(scaffold.page(0)->get_mapped());
}

TEST_F(ScaffoldTest, ChangingTheMenuPlacementMovesThePagesAfterTheFrame) {
  auto& scaffold = open(500);
  ASSERT_NE(scaffold.bottomBar(), nullptr);
  ASSERT_NE(scaffold.drawer(), nullptr);
  EXPECT_FALSE(scaffold.drawer()->listsPages());
  // The store is not touched directly here: the change goes through the notifier, which has to
  // tell the open scaffold and also save the choice, as the last check confirms.
  solidPreferencesNotifier().setMenuInBottomBar(false);
  // Applied on a later turn, not inside the notification.
  EXPECT_NE(scaffold.bottomBar(), nullptr);
  // Runs the main loop for 80 ms so the deferred rebuild can happen. The bars are fetched again
  // afterwards, since the bottom bar is gone and the drawer now lists both pages.
  settle();
  EXPECT_EQ(scaffold.bottomBar(), nullptr);
  ASSERT_NE(scaffold.drawer(), nullptr);
  EXPECT_TRUE(scaffold.drawer()->listsPages());
  EXPECT_EQ(scaffold.drawer()->rowCount(), 2);
  EXPECT_EQ(prefs->getBool(SolidPreferencesNotifier::menuKey), false);
}

}  // namespace
}  // namespace nightdial
