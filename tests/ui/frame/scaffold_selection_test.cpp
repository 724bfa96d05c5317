// The selected page: remembered across a new scaffold on the same store,
// out-of-range and negative remembered indices ignored, and the drawer's
// page list selecting and closing.
#include <gtest/gtest.h>

#include "frame/views/app_bar/solid_app_bar.h"
#include "frame/views/scaffold/solid_nav_bar.h"
#include "frame/views/scaffold/solid_nav_drawer.h"
#include "frame/views/scaffold/solid_scaffold_last_index.h"
#include "frame/views/icons/material_icon.h"
#include "frame/views/markdown_tooltip.h"
#include "tests/ui/frame/frame_ui_helpers.h"
#include "tests/ui/frame/scaffold_fixture.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;
using test::ScaffoldTest;

// The index is written once, by the click. Neither the resize to the rail nor the second scaffold
// may write it again, which the count of writes at the end proves.
TEST_F(ScaffoldTest, SelectedPageSurvivesANarrowWindowAndARestart) {
  {
    // The window owns the scaffold, so this reference is dead once closeWindow() returns. The
    // inner block keeps it out of reach of the second half.
    auto& scaffold = open(500);
    ASSERT_NE(scaffold.bottomBar(), nullptr);
    scaffold.bottomBar()->destination(1).clicked();
    // Read straight after the click with no pumping, so the choice must be saved at once and not
    // on a later turn.
    EXPECT_EQ(prefs->getInt(SolidScaffoldLastIndex::key), 1);
    ASSERT_TRUE(window().resizeTo(scaffold, 900, 480));
    ASSERT_NE(scaffold.navBar(), nullptr);
    EXPECT_EQ(scaffold.navBar()->selectedIndex(), 1);
    closeWindow();
  }
  // A new scaffold reading the same store, as at the next start.
  test::freshFramePreferences();
  auto& again = open(900);
  EXPECT_EQ(again.selectedIndex(), 1);
  ASSERT_NE(again.navBar(), nullptr);
  EXPECT_TRUE(again.navBar()->indicatorShown(1));
  EXPECT_EQ(again.pageStack().get_visible_child_name(), "page1");
  // Nothing is saved at start.
  EXPECT_EQ(std::count(prefs->writes().begin(), prefs->writes().end(), SolidScaffoldLastIndex::key), 1);
}

// There are two pages, so the valid indices are 0 and 1. The value 2 is the first one past the
// end, -1 is below the range and 99 is far outside it; all three must fall back to page 0.
TEST_F(ScaffoldTest, RememberedIndexOutsideThePagesIsIgnored) {
  for (long long stored : {2LL, -1LL, 99LL}) {
    SCOPED_TRACE(stored);
    // Stored before open(), because the remembered index has to be there when the new scaffold is
    // made.
    prefs->setInt(SolidScaffoldLastIndex::key, stored);
    auto& scaffold = open(800);
    EXPECT_EQ(scaffold.selectedIndex(), 0);
    EXPECT_EQ(scaffold.pageStack().get_visible_child_name(), "page0");
    EXPECT_TRUE(scaffold.navBar()->indicatorShown(0));
    closeWindow();
  }
  // A value of another kind is as good as none.
  prefs->setString(SolidScaffoldLastIndex::key, "1");
  // The text "1" would name a valid page if it were converted to a number, so getting 0 shows that
  // no conversion takes place.
  EXPECT_EQ(open(800).selectedIndex(), 0);
}

TEST_F(ScaffoldTest, DrawerListSelectsAPageAndCloses) {
  // Turning the bottom bar off before the scaffold is made moves the page list into the drawer.
  // The width 599 is the widest that still counts as narrow.
  prefs->setBool(SolidPreferencesNotifier::menuKey, false);
  auto& scaffold = open(599);
  ASSERT_NE(scaffold.drawer(), nullptr);
  EXPECT_FALSE(scaffold.drawerOpen());
  EXPECT_EQ(scaffold.bottomBar(), nullptr);

  scaffold.appBar()->menuButton()->clicked();
  EXPECT_TRUE(scaffold.drawerOpen());
  test::pumpFor(300ms);
  auto& drawer = *scaffold.drawer();
  EXPECT_TRUE(drawer.get_mapped());
  EXPECT_EQ(drawer.header().name().get_text(), "Not logged in");
  ASSERT_EQ(drawer.rowCount(), 2);
  EXPECT_EQ(drawer.rowTitle(0).get_text(), "Clock");
  EXPECT_EQ(drawer.rowIcon(1).size(), SolidNavDrawer::iconSize);
  EXPECT_TRUE(drawer.rowTinted(0));
  // The keyboard starts in the drawer, on the selected page.
  EXPECT_TRUE(drawer.row(0).has_focus());

  // Activating a row selects the page, saves it, moves the tint and starts the closing in one go,
  // so the checks up to the next wait need no pumping. The drawer is unmapped only later, which is
  // why that check comes after 300 ms.
  drawer.row(1).activate();
  EXPECT_EQ(scaffold.selectedIndex(), 1);
  EXPECT_FALSE(scaffold.drawerOpen());
  EXPECT_TRUE(drawer.rowTinted(1));
  EXPECT_FALSE(drawer.rowTinted(0));
  EXPECT_EQ(scaffold.pageStack().get_visible_child_name(), "page1");
  EXPECT_EQ(prefs->getInt(SolidScaffoldLastIndex::key), 1);
  test::pumpFor(300ms);
  EXPECT_FALSE(drawer.get_mapped());
  // Back on the menu button.
  EXPECT_TRUE(scaffold.appBar()->menuButton()->has_focus());
}

TEST_F(ScaffoldTest, EscapeAndAClickOutsideCloseTheDrawer) {
  auto& scaffold = open(480);
  // Open, with the drawer slid all the way in and the page dimmed beside it:
  // a click may go to either.
  const auto openFully = [&] {
    scaffold.openDrawer();
    return test::pumpUntil([&] {
      auto* drawer = scaffold.drawer();
      if (!scaffold.drawerOpen() || !drawer->get_mapped() || drawer->get_allocated_width() <= 1) return false;
      int dx = 0, dy = 0, sx = 0, sy = 0;
      test::screenPosition(*drawer, dx, dy);
      test::screenPosition(scaffold, sx, sy);
      return dx == sx;
    });
  };
  ASSERT_NE(scaffold.drawer(), nullptr);
  // With the pages in the bottom bar the drawer lists none.
  EXPECT_FALSE(scaffold.drawer()->listsPages());
  EXPECT_EQ(scaffold.drawer()->rowCount(), 0);

  ASSERT_TRUE(openFully());
  test::pressKey(window(), GDK_KEY_Escape);
  EXPECT_FALSE(scaffold.drawerOpen());

  ASSERT_TRUE(openFully());
  // A click on the dimmed page beside the drawer.
  int x = 0, y = 0;
  test::screenPosition(scaffold, x, y);
  ASSERT_TRUE(test::movePointer(x + 460, y + 300));
  ASSERT_TRUE(test::clickPointer());
  EXPECT_TRUE(test::pumpUntil([&] { return !scaffold.drawerOpen(); }, 2000ms));
  // A click inside the drawer leaves it open.
  ASSERT_TRUE(openFully());
  ASSERT_TRUE(test::movePointer(x + 100, y + 300));
  ASSERT_TRUE(test::clickPointer());
  test::pumpFor(200ms);
  EXPECT_TRUE(scaffold.drawerOpen());
}

TEST_F(ScaffoldTest, DrawerLeavesSomeOfThePageOnNarrowWindows) {
  auto& scaffold = open(340);
  scaffold.openDrawer();
  test::pumpFor(300ms);
  // At 340 the drawer gets 340 - 56 = 284 pixels. At 500 the same margin would allow 444, but
  // there the maximum width decides.
  EXPECT_EQ(scaffold.drawer()->get_allocated_width(), 340 - 56);
  // Both widths are below 600, so the layout stays narrow and the open drawer must stay open while
  // it grows.
  ASSERT_TRUE(window().resizeTo(scaffold, 500, 480));
  test::pumpFor(300ms);
  EXPECT_TRUE(scaffold.drawerOpen());
  EXPECT_EQ(scaffold.drawer()->get_allocated_width(), SolidNavDrawer::maxWidth);
}

TEST_F(ScaffoldTest, NavigationShowsTitlesIconsAndTheSelection) {
  auto& scaffold = open(800);
  auto& rail = *scaffold.navBar();
  ASSERT_EQ(rail.destinationCount(), 2);
  EXPECT_EQ(rail.destinationLabel(1).get_text(), "Display");
  EXPECT_EQ(rail.destinationIcon(0).size(), SolidNavBar::iconSize);
  EXPECT_EQ(rail.destinationIcon(1).name(), "tune");
  EXPECT_EQ(rail.destinationTooltip(0).message(), "**Clock**\n\nThe Clock page.");
  EXPECT_EQ(rail.destinationLabel(0).get_lines(), 2);
  // The selected one in the primary colour; the other in its own.
  const auto primary = themeRoleColour(rail, "primary");
  // Style colours in GTK depend on the widget's state, so the current state is passed in; a fixed
  // state could give a colour that is not the one drawn.
  auto colourOf = [](Gtk::Widget& w) { return w.get_style_context()->get_color(w.get_style_context()->get_state()); };
  EXPECT_EQ(colourOf(rail.destinationIcon(0)), primary);
  EXPECT_NE(colourOf(rail.destinationIcon(1)), primary);
  EXPECT_EQ(colourOf(rail.destinationLabel(0)), primary);
  // The colours are read again right after the click, so the selection must restyle both icons
  // without waiting for a rebuild.
  rail.destination(1).clicked();
  EXPECT_EQ(colourOf(rail.destinationIcon(1)), primary);
  EXPECT_NE(colourOf(rail.destinationIcon(0)), primary);

  // Below 600 there is no rail, so the rail reference must not be used from here on. The primary
  // colour was copied earlier and still serves for the bottom bar.
  ASSERT_TRUE(window().resizeTo(scaffold, 500, 480));
  auto& bottom = *scaffold.bottomBar();
  EXPECT_EQ(bottom.destinationTooltip(1).message(), "**Display**\n\nThe Display page.");
  EXPECT_EQ(colourOf(bottom.destinationIcon(1)), primary);
  EXPECT_NE(colourOf(bottom.destinationIcon(0)), primary);
}

}  // namespace
}  // namespace nightdial
