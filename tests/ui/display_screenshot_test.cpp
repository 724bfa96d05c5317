// The Display page in the light theme photographed for a person to look at
// (display-light.png in the screenshot folder). The test also checks that
// the picture shows the page on the theme's surface.
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <memory>

#include "app/screens/display_screen.h"
#include "app/services/clock_prefs.h"
#include "frame/views/theme/theme_style_sheet.h"
#include "tests/support/fake_services.h"
#include "tests/ui/gtk_test_window.h"
#include "tests/ui/screenshot_support.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;

TEST(DisplayScreenshot, LightPage) {
  test::initGtkmm();
  const Theme light = Theme::fromSeed(0xFF2E5A88, Brightness::light);
  ThemeStyleSheet::instance().apply(light);
  test::InstalledFakes fakes;
  for (ClockOption option : allClockOptions) clockPrefs().set(option, true);
  // As a user would leave it: digital off (so the analog switch is greyed),
  // no desktop transparency, the clock at the top right.
  clockPrefs().set(ClockOption::digital, false);
  clockPrefs().set(ClockOption::transparent, false);
  clockPrefs().setPlace(ClockPlace::topRight);
  {
    Gtk::Window window;
    window.set_title("Nightdial Display");
    window.set_default_size(640, 820);
    window.move(60, 40);
    auto* page = Gtk::make_managed<DisplayScreen>();
    window.add(*page);
    window.show_all();
    ASSERT_TRUE(test::pumpUntil([&] { return page->get_mapped(); }));
    test::pumpFor(500ms);
    int x = 0;
    int y = 0;
    window.get_window()->get_origin(x, y);
    const auto picture = test::takeScreenshot("display-light.png", x, y, window.get_width(), window.get_height());
    ASSERT_TRUE(picture) << "import failed";
    // The page's background is the light theme's surface.
    EXPECT_EQ(test::pixelOf(picture, 4, 4), light.colours.surface & 0xFFFFFF);
  }
}

}  // namespace
}  // namespace nightdial
