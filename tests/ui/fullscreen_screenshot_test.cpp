// The fullscreen clock on the 1920 × 1080 test screen photographed for a
// person to look at (fullscreen.png in the screenshot folder). The test also
// checks that the picture is the clock on black, edge to edge.
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/window.h>

#include <memory>

#include "app/screens/fullscreen_clock.h"
#include "app/services/clock_prefs.h"
#include "frame/views/theme/theme_style_sheet.h"
#include "platform/gtk/gtk_window_manager.h"
#include "tests/support/fake_services.h"
#include "tests/ui/gtk_test_window.h"
#include "tests/ui/screenshot_support.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;

class HomePage : public Page {
 public:
  Gtk::Widget& widget() override { return button; }
  Gtk::Button button{"Home"};
};

TEST(FullscreenScreenshot, ClockFillsTheScreen) {
  test::initGtkmm();
  ThemeStyleSheet::instance().apply(Theme::fromSeed(0xFF2E5A88, Brightness::light));
  {
    Gtk::Window window;
    window.set_default_size(800, 500);
    Services set = test::FakeServices().set();
    set.windowManager = std::make_shared<GtkWindowManager>(window.gobj());
    test::ScopedServices installed(set);
    for (ClockOption option : allClockOptions) clockPrefs().set(option, true);
    Navigator navigator;
    window.add(navigator.widget());
    auto home = std::make_unique<HomePage>();
    Gtk::Widget& context = home->button;
    navigator.push(std::move(home));
    window.show_all();
    ASSERT_TRUE(test::pumpUntil([&] { return window.get_mapped(); }));
    ASSERT_TRUE(FullscreenClock::open(context));
    ASSERT_TRUE(test::pumpUntil([&] { return navigator.top()->widget().get_allocated_width() == 1920; }));
    test::pumpFor(1500ms);
    const auto picture = test::takeScreenshot("fullscreen.png");
    ASSERT_TRUE(picture) << "import failed";
    ASSERT_EQ(picture->get_width(), 1920);
    ASSERT_EQ(picture->get_height(), 1080);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{1919, 0}, std::pair{0, 1079}, std::pair{1919, 1079}}) {
      EXPECT_EQ(test::pixelOf(picture, x, y), 0u) << x << "," << y;
    }
    // Something light is drawn: the face.
    int light = 0;
    for (int y = 0; y < 1080; y += 4) {
      for (int x = 0; x < 1920; x += 4) {
        if ((test::pixelOf(picture, x, y) & 0xFF) > 0xA0) ++light;
      }
    }
    EXPECT_GT(light, 500);
    navigator.pop();
  }
}

}  // namespace
}  // namespace nightdial
