// Pictures of the scaffold for a person to look at: a wide window in the
// light theme and a narrow one with the drawer open in the dark theme,
// written to $NIGHTDIAL_SCREENSHOT_DIR when it is set. Either way the test
// checks the colours the pictures must show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "frame/views/icons/material_icon.h"
#include "frame/views/scaffold/solid_nav_bar.h"
#include "frame/views/scaffold/solid_nav_drawer.h"
#include "tests/ui/frame/frame_ui_helpers.h"
#include "tests/ui/frame/scaffold_fixture.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;
using test::ScaffoldTest;

void save(Gtk::Widget& widget, const std::string& name) {
  const char* dir = std::getenv("NIGHTDIAL_SCREENSHOT_DIR");
  if (!dir || !*dir) return;
  std::filesystem::create_directories(dir);
  auto* top = widget.get_toplevel();
  auto pixbuf = Gdk::Pixbuf::create(top->get_window(), 0, 0, top->get_allocated_width(), top->get_allocated_height());
  ASSERT_TRUE(pixbuf);
  pixbuf->save(std::string(dir) + "/" + name, "png");
}

/// The colour at (x, y) of `widget` as drawn on the screen, 0xFFRRGGBB.
std::uint32_t screenPixel(Gtk::Widget& widget, int x, int y) {
  int wx = 0, wy = 0;
  auto* top = widget.get_toplevel();
  widget.translate_coordinates(*top, x, y, wx, wy);
  auto pixbuf = Gdk::Pixbuf::create(top->get_window(), wx, wy, 1, 1);
  const guint8* p = pixbuf->get_pixels();
  return 0xFF000000u | p[0] << 16 | p[1] << 8 | p[2];
}

TEST_F(ScaffoldTest, WideLightPicture) {
  const Theme light = Theme::fromSeed(0xFF2E5A88, Brightness::light);
  ThemeStyleSheet::instance().apply(light);
  auto& scaffold = open(800, 500);
  test::pumpFor(300ms);
  save(scaffold, "scaffold-wide-light.png");
  // The page area shows the surface; the divider is a line in the outline
  // variant colour.
  auto& page = *scaffold.page(0);
  EXPECT_EQ(screenPixel(page, page.get_allocated_width() - 5, 5), light.colours.surface);
  EXPECT_EQ(screenPixel(scaffold.divider(), scaffold.divider().get_allocated_width() - 5, 0),
            light.colours.outlineVariant);
  // The selected destination's indicator is drawn behind its icon.
  auto& icon = scaffold.navBar()->destinationIcon(0);
  EXPECT_EQ(screenPixel(icon, -10, 2), light.colours.secondaryContainer);
}

TEST_F(ScaffoldTest, NarrowDarkPictureWithTheDrawerOpen) {
  const Theme& dark = SolidTheme::darkTheme();
  ThemeStyleSheet::instance().apply(dark);
  prefs->setBool(SolidPreferencesNotifier::menuKey, false);
  test::freshFramePreferences();
  auto& scaffold = open(420, 640);
  scaffold.onMenuSelected(1);
  ASSERT_NE(scaffold.appBar()->menuButton(), nullptr);
  scaffold.appBar()->menuButton()->clicked();
  ASSERT_TRUE(scaffold.drawerOpen());
  test::pumpFor(500ms);
  save(scaffold, "scaffold-narrow-dark-drawer.png");
  auto& header = scaffold.drawer()->header();
  EXPECT_EQ(screenPixel(header, 20, 4), dark.colours.primaryContainer);
  EXPECT_EQ(header.name().get_text(), "Not logged in");
  // The selected row is tinted.
  EXPECT_TRUE(scaffold.drawer()->rowTinted(1));
  EXPECT_FALSE(scaffold.drawer()->rowTinted(0));
  EXPECT_EQ(screenPixel(scaffold.drawer()->row(1), scaffold.drawer()->row(1).get_allocated_width() - 30, 4),
            dark.colours.primaryContainer);
}

TEST_F(ScaffoldTest, NarrowLightPictureWithTheBottomBar) {
  const Theme light = Theme::fromSeed(0xFF2E5A88, Brightness::light);
  ThemeStyleSheet::instance().apply(light);
  auto& scaffold = open(420, 640);
  test::pumpFor(300ms);
  save(scaffold, "scaffold-narrow-light-bottom-bar.png");
  ASSERT_NE(scaffold.bottomBar(), nullptr);
  auto& bar = *scaffold.bottomBar();
  EXPECT_EQ(screenPixel(bar, 3, bar.get_allocated_height() / 2), light.colours.surfaceContainer);
}

}  // namespace
}  // namespace nightdial
