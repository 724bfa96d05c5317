// The keyboard focus ring on a real window, reached with real Tab presses
// (xdotool, through XTEST): 2 px of the theme's primary colour around the
// app bar's round button and around a switch, in the light and the dark
// theme, and none while the focus came from the program rather than the
// keyboard. Saves focus-ring-{button,switch}-{light,dark}.png.
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/switch.h>
#include <gtkmm/window.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "frame/views/icons/material_icon.h"
#include "frame/views/theme/theme_style_sheet.h"
#include "tests/ui/frame/frame_ui_helpers.h"
#include "tests/ui/screenshot_support.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;

/// How far apart two colours are, the largest channel difference.
int distance(unsigned a, unsigned b) {
  int most = 0;
  for (int shift : {16, 8, 0}) most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return most;
}

class ThemeFocusRing : public testing::TestWithParam<bool> {
 protected:
  static void SetUpTestSuite() { test::initGtkmm(); }
  void TearDown() override { _window.reset(); }

  /// The file of one theme's pixel probes: the two themes' tests may run
  /// at once.
  static std::string probeFile() { return GetParam() ? "focus-ring-probe-dark.png" : "focus-ring-probe-light.png"; }

  /// The screen's pixel just outside the left edge of `widget`, at its
  /// middle height, `outside` pixels out.
  unsigned leftOf(Gtk::Widget& widget, int outside) {
    int wx = 0, wy = 0, ox = 0, oy = 0;
    widget.translate_coordinates(*_window, 0, 0, wx, wy);
    _window->get_window()->get_origin(ox, oy);
    const int x = ox + wx - outside;
    const int y = oy + wy + widget.get_allocated_height() / 2;
    auto picture = test::takeScreenshot(probeFile(), x, y, 1, 1);
    return picture ? test::pixelOf(picture, 0, 0) : 0xFFFFFFFFu;
  }

  /// The window, for a person to look at.
  void shoot(const std::string& file) {
    int x = 0, y = 0;
    _window->get_window()->get_origin(x, y);
    EXPECT_TRUE(test::takeScreenshot(file, x, y, _window->get_allocated_width(), _window->get_allocated_height()));
  }

  void tab() {
    // To the window with the input focus, through XTEST as a keyboard would.
    ASSERT_TRUE(_window->has_toplevel_focus());
    Gtk::Widget* before = _window->get_focus();
    ASSERT_EQ(std::system("xdotool key Tab"), 0);
    ASSERT_TRUE(test::pumpUntil([&] { return _window->get_focus() != before; }, 5000ms)) << "Tab moved nothing";
  }
  /// Waits until the pixel `outside` pixels left of `widget` is `colour`,
  /// as the next frames draw it.
  bool drawnLeftOf(Gtk::Widget& widget, int outside, unsigned colour) {
    return test::pumpUntil([&] { return distance(leftOf(widget, outside), colour) <= 40; }, 5000ms);
  }

  std::unique_ptr<Gtk::Window> _window;
};

TEST_P(ThemeFocusRing, TabShowsATwoPixelPrimaryRingFollowingTheCorners) {
  const bool dark = GetParam();
  const Theme theme = dark ? SolidTheme::darkTheme() : Theme::fromSeed(0xFF2E5A88, Brightness::light);
  ThemeStyleSheet::instance().apply(theme);
  const unsigned primary = theme.colours.primary & 0xFFFFFF;

  _window = std::make_unique<Gtk::Window>();
  _window->set_title(dark ? "Focus ring (dark)" : "Focus ring (light)");
  _window->set_default_size(420, 180);
  _window->move(100, 100);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 24);
  column->set_border_width(24);
  auto* bar = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  bar->get_style_context()->add_class("nightdial-app-bar");
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_relief(Gtk::RELIEF_NONE);
  button->get_style_context()->add_class("image-button");
  button->add(*Gtk::make_managed<MaterialIcon>("fullscreen", 22));
  button->get_accessible()->set_name("Fullscreen");
  button->set_halign(Gtk::ALIGN_START);
  bar->pack_start(*button, Gtk::PACK_SHRINK);
  column->pack_start(*bar, Gtk::PACK_SHRINK);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
  row->pack_start(*Gtk::make_managed<Gtk::Label>("Seconds"), Gtk::PACK_SHRINK);
  auto* toggle = Gtk::make_managed<Gtk::Switch>();
  toggle->get_accessible()->set_name("Seconds");
  toggle->set_active(true);
  toggle->set_valign(Gtk::ALIGN_CENTER);
  row->pack_end(*toggle, Gtk::PACK_SHRINK);
  column->pack_start(*row, Gtk::PACK_SHRINK);
  _window->add(*column);
  ASSERT_TRUE(test::showAndWait(*_window));
  _window->present();
  ASSERT_TRUE(test::pumpUntil([&] { return _window->has_toplevel_focus(); }, 3000ms));
  test::settle();

  // Focus given by the program, before any key: no ring.
  _window->set_focus_visible(false);
  _window->set_focus(*toggle);
  test::pumpFor(200ms);
  EXPECT_GT(distance(leftOf(*toggle, 3), primary), 60) << "a ring shows without the keyboard";

  // Tab from the switch wraps round to the app bar's button, with a ring.
  _window->unset_focus();
  tab();
  ASSERT_EQ(_window->get_focus(), button) << "Tab did not reach the button";
  EXPECT_TRUE(_window->get_focus_visible());
  // The button's ring lies just inside its round edge: 1 px in is primary,
  // 1 px out and 5 px in are not.
  EXPECT_TRUE(drawnLeftOf(*button, -1, primary)) << "no primary ring on the button's edge";
  EXPECT_GT(distance(leftOf(*button, 1), primary), 60) << "the ring spills out of the button";
  EXPECT_GT(distance(leftOf(*button, -5), primary), 60) << "the ring is wider than 2 px";
  shoot(dark ? "focus-ring-button-dark.png" : "focus-ring-button-light.png");

  tab();
  ASSERT_EQ(_window->get_focus(), toggle) << "Tab did not reach the switch";
  // The switch's ring: a gap of 2 px, then 2 px of primary.
  EXPECT_TRUE(drawnLeftOf(*toggle, 3, primary)) << "no primary ring beside the switch";
  EXPECT_GT(distance(leftOf(*toggle, 1), primary), 60) << "no gap between the switch and its ring";
  EXPECT_GT(distance(leftOf(*toggle, 6), primary), 60) << "the ring is wider than 2 px";
  // Nothing of the button's ring stays behind once the focus has left it.
  for (int at : {3, 1, -1}) EXPECT_GT(distance(leftOf(*button, at), primary), 60) << "a ring stayed behind at " << at;
  // The ring is round like the switch: at the switch's top-left corner
  // it keeps off the corner point.
  int wx = 0, wy = 0, ox = 0, oy = 0;
  toggle->translate_coordinates(*_window, 0, 0, wx, wy);
  _window->get_window()->get_origin(ox, oy);
  auto corner = test::takeScreenshot(probeFile(), ox + wx - 3, oy + wy - 3, 1, 1);
  ASSERT_TRUE(corner);
  EXPECT_GT(distance(test::pixelOf(corner, 0, 0), primary), 60) << "a square ring";

  shoot(dark ? "focus-ring-switch-dark.png" : "focus-ring-switch-light.png");
}

INSTANTIATE_TEST_SUITE_P(Themes, ThemeFocusRing, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "dark" : "light"; });

}  // namespace
}  // namespace nightdial
