// Screen-reader names of every control of the scaffold and the app bar,
// and the whole frame driven from the keyboard.
#include <gtest/gtest.h>

#include "frame/views/app_bar/solid_app_bar.h"
#include "frame/views/scaffold/solid_nav_bar.h"
#include "frame/views/scaffold/solid_nav_drawer.h"
#include "frame/views/status_bar/solid_dynamic_login_status.h"
#include "tests/ui/frame/scaffold_fixture.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;
using test::ScaffoldTest;
using Names = std::vector<std::string>;

/// The accessible names met when Tab moves through the window, from the
/// start until the focus comes round again.
Names tabOrder(Gtk::Window& window) {
  Names names;
  window.unset_focus();
  for (int i = 0; i < 30; ++i) {
    window.child_focus(Gtk::DIR_TAB_FORWARD);
    auto* focus = window.get_focus();
    if (!focus) break;
    const std::string name = focus->get_accessible()->get_name();
    if (!names.empty() && name == names.front()) break;
    names.push_back(name);
  }
  return names;
}

TEST_F(ScaffoldTest, EveryControlHasANameInTheOrderTabVisitsThem) {
  auto& wide = open(800);
  // The login state is a control once its check has ended.
  ASSERT_TRUE(test::pumpUntil([&] { return !wide.statusBar().checking(); }));
  // ... and the bar's rebuild after the first frame has run.
  settle();
  EXPECT_EQ(tabOrder(window()),
            (Names{"Version 0.1.0", "Theme", "Fullscreen", "Desktop Clock", "About", "Profile menu", "Clock",
                   "Display", "Not Logged In"}));
  const auto allNamed = [](Gtk::Widget& root) {
    test::forEachWidget(root, [](Gtk::Widget& w) {
      if (w.get_mapped() && w.get_can_focus()) {
        EXPECT_NE(w.get_accessible()->get_name(), "") << G_OBJECT_TYPE_NAME(w.gobj());
      }
    });
  };
  allNamed(wide);
  closeWindow();

  prefs->setString(SolidPreferencesNotifier::actionsKey,
                   R"([{"id":"theme_toggle","label":"Theme Toggle","showInOverflow":false,"isVisible":true,"order":0},)"
                   R"({"id":"action_0","label":"Fullscreen","showInOverflow":true,"isVisible":true,"order":1},)"
                   R"({"id":"action_1","label":"Desktop Clock","showInOverflow":false,"isVisible":true,"order":2},)"
                   R"({"id":"about","label":"About","showInOverflow":false,"isVisible":true,"order":999999}])");
  test::freshFramePreferences();
  prefs->setBool(SolidPreferencesNotifier::menuKey, false);
  auto& narrow = open(500);
  settle();
  EXPECT_EQ(tabOrder(window()), (Names{"Menu", "Theme", "Desktop Clock", "About", "More", "Profile menu"}));
  allNamed(narrow);
  narrow.openDrawer();
  test::pumpFor(250ms);
  allNamed(narrow);
  narrow.closeDrawer();
  // With the pages at the bottom, Tab reaches them after the bar.
  solidPreferencesNotifier().setMenuInBottomBar(true);
  settle();
  EXPECT_EQ(tabOrder(window()), (Names{"Menu", "Theme", "Desktop Clock", "About", "More", "Profile menu", "Clock", "Display"}));
  allNamed(narrow);
}

TEST_F(ScaffoldTest, KeyboardChoosesPagesAndWorksTheDrawer) {
  auto& scaffold = open(800);
  // Enter on the rail's second destination.
  scaffold.navBar()->destination(1).grab_focus();
  test::pressKey(window(), GDK_KEY_Return);
  test::pumpFor(50ms);
  EXPECT_EQ(scaffold.selectedIndex(), 1);
  // Space on the first.
  scaffold.navBar()->destination(0).grab_focus();
  test::pressKey(window(), GDK_KEY_space);
  test::pumpFor(50ms);
  EXPECT_EQ(scaffold.selectedIndex(), 0);

  prefs->setBool(SolidPreferencesNotifier::menuKey, false);
  closeWindow();
  test::freshFramePreferences();
  auto& narrow = open(500);
  auto* menu = narrow.appBar()->menuButton();
  ASSERT_NE(menu, nullptr);
  menu->grab_focus();
  test::pressKey(window(), GDK_KEY_Return);
  test::pumpFor(250ms);
  ASSERT_TRUE(narrow.drawerOpen());
  // The focus is on the selected page's row; Down, then Enter chooses the
  // next one and closes the drawer.
  ASSERT_TRUE(narrow.drawer()->row(0).has_focus());
  test::pressKey(window(), GDK_KEY_Down);
  EXPECT_TRUE(narrow.drawer()->row(1).has_focus());
  test::pressKey(window(), GDK_KEY_Return);
  test::pumpFor(50ms);
  EXPECT_EQ(narrow.selectedIndex(), 1);
  EXPECT_FALSE(narrow.drawerOpen());
  EXPECT_TRUE(menu->has_focus());
  // Escape closes it too.
  test::pressKey(window(), GDK_KEY_Return);
  test::pumpFor(250ms);
  ASSERT_TRUE(narrow.drawerOpen());
  test::pressKey(window(), GDK_KEY_Escape);
  EXPECT_FALSE(narrow.drawerOpen());
  EXPECT_EQ(narrow.selectedIndex(), 1);
}

TEST_F(ScaffoldTest, NavigationEntriesAreNamedByTheirPages) {
  prefs->setBool(SolidPreferencesNotifier::menuKey, false);
  auto& scaffold = open(500);
  scaffold.openDrawer();
  test::pumpFor(250ms);
  EXPECT_EQ(scaffold.drawer()->row(0).get_accessible()->get_name(), "Clock");
  EXPECT_EQ(scaffold.drawer()->row(1).get_accessible()->get_name(), "Display");
  EXPECT_TRUE(scaffold.drawer()->row(1).get_can_focus());
  scaffold.closeDrawer();
  solidPreferencesNotifier().setMenuInBottomBar(true);
  settle();
  ASSERT_NE(scaffold.bottomBar(), nullptr);
  EXPECT_EQ(scaffold.bottomBar()->destination(0).get_accessible()->get_name(), "Clock");
  EXPECT_EQ(scaffold.bottomBar()->destination(1).get_accessible()->get_name(), "Display");
  EXPECT_TRUE(scaffold.bottomBar()->destination(1).get_can_focus());
  // The markdown tooltip's text is the description a screen reader reads.
  EXPECT_EQ(scaffold.bottomBar()->destination(1).get_accessible()->get_description(),
            "Display\n\nThe Display page.");
}

}  // namespace
}  // namespace nightdial
