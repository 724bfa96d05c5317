// A window with a few themed controls and a visible markdown tooltip, light
// and dark, checked on the real screen and saved as screenshots (into
// NIGHTDIAL_SCREENSHOT_DIR, else <build>/screenshots) for a person to look at.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/label.h>
#include <gtkmm/stylecontext.h>
#include <gtkmm/switch.h>
#include <gtkmm/window.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "frame/views/markdown_tooltip.h"
#include "frame/views/theme/theme_style_sheet.h"
#include "platform/fake/fake_clock.h"
#include "platform/timer.h"
#include "tests/ui/frame/frame_ui_helpers.h"

namespace nightdial {
namespace {

// NIGHTDIAL_SCREENSHOT_DIR wins over the build directory. With neither set the path is empty,
// which the test takes as "save no screenshot". A first variable that is set but blank also gives
// an empty path, with no fall back to the second.
std::filesystem::path screenshotDir() {
  if (const char* dir = std::getenv("NIGHTDIAL_SCREENSHOT_DIR")) return dir;
  if (const char* build = std::getenv("NIGHTDIAL_BUILD_DIR")) return std::filesystem::path(build) / "screenshots";
  return {};
}

// The colour on the X screen at (x, y), as 0xRRGGBB.
std::uint32_t screenPixel(int x, int y) {
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, 1, 1);
  // The top byte is set, so a failed capture can never equal an expected 0xRRGGBB value.
  if (pixbuf == nullptr) return 0xFFFFFFFF;
  const guchar* p = gdk_pixbuf_get_pixels(pixbuf);
  const std::uint32_t rgb = (p[0] << 16) | (p[1] << 8) | p[2];
  g_object_unref(pixbuf);
  return rgb;
}

// How many pixels of the label's area on screen are close to `rgb`.
int pixelsNear(int x, int y, int width, int height, std::uint32_t rgb, int tolerance) {
  // The area is in root window coordinates, so whatever is on top there is what gets counted.
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, width, height);
  // A failed capture counts as no match, which then fails the minimum the test asks for.
  if (pixbuf == nullptr) return 0;
  // Rows may be padded and pixels may have three or four bytes, so both steps come from the pixbuf
  // and not from the width.
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  int count = 0;
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      const guchar* p = pixels + row * stride + col * channels;
      const int dr = std::abs(p[0] - static_cast<int>((rgb >> 16) & 0xFF));
      const int dg = std::abs(p[1] - static_cast<int>((rgb >> 8) & 0xFF));
      const int db = std::abs(p[2] - static_cast<int>(rgb & 0xFF));
      // All three channels must be within the tolerance. For 0x212121 and 40 each channel may run
      // from 0 to 73, so partly blended glyph edges count only when they are still dark.
      count += (dr <= tolerance && dg <= tolerance && db <= tolerance) ? 1 : 0;
    }
  }
  g_object_unref(pixbuf);
  return count;
}

// Runs once per theme; the parameter is true for dark.
class TooltipScreenshot : public testing::TestWithParam<bool> {
 protected:
  static void SetUpTestSuite() { test::initGtkmm(); }
  // The fake source goes in before the test builds any widget, and the test itself never fires it.
  void SetUp() override { setTimers(std::make_shared<FakeTimerSource>()); }
  void TearDown() override {
    // The window goes first, so its widgets are destroyed while the fake timers are still
    // installed.
    _window.reset();
    if (_theme) Gtk::StyleContext::remove_provider_for_screen(Gdk::Screen::get_default(), _theme);
    setTimers(nullptr);
  }

  std::unique_ptr<Gtk::Window> _window;
  Glib::RefPtr<Gtk::CssProvider> _theme;
};

TEST_P(TooltipScreenshot, TooltipIsReadableOnItsPanel) {
  // The style sheet is one shared instance, so the theme is applied before the window exists and
  // its first drawing already has the right colours.
  const bool dark = GetParam();
  // The app's generated themes: the light one of the clock's seed, the
  // frame's dark one.
  ThemeStyleSheet::instance().apply(dark ? SolidTheme::darkTheme() : Theme::fromSeed(0xFF2E5A88, Brightness::light));

  _window = std::make_unique<Gtk::Window>();
  _window->set_title(dark ? "Nightdial (dark)" : "Nightdial (light)");
  _window->set_default_size(640, 420);
  _window->move(120, 80);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  column->set_margin_top(24);
  column->set_margin_start(24);
  column->set_margin_end(24);
  auto* title = Gtk::make_managed<Gtk::Label>("Display");
  title->set_xalign(0);
  column->pack_start(*title, Gtk::PACK_SHRINK);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* fullscreen = Gtk::make_managed<Gtk::Button>("Fullscreen");
  auto* desktop = Gtk::make_managed<Gtk::Button>("Desktop Clock");
  auto* tooltip = Gtk::make_managed<MarkdownTooltip>(*desktop, R"(
      **Desktop Clock**

      Turns the window into a small frameless clock that sits below
      all other windows. Read *more* in [the guide](https://example.org/guide)
      or press `Esc` to come back.
    )");
  row->pack_start(*fullscreen, Gtk::PACK_SHRINK);
  // The tooltip widget was given the desktop button and stands in the row in its place; the button
  // is not packed itself.
  row->pack_start(*tooltip, Gtk::PACK_SHRINK);
  auto* seconds = Gtk::make_managed<Gtk::Switch>();
  // A switch has no text of its own, so its accessible name is set by hand.
  seconds->get_accessible()->set_name("Show seconds");
  row->pack_end(*seconds, Gtk::PACK_SHRINK);
  column->pack_start(*row, Gtk::PACK_SHRINK);
  _window->add(*column);
  ASSERT_TRUE(test::showAndWait(*_window));
  test::settle();

  // Called directly, so the result does not depend on where the pointer is.
  tooltip->showTooltip();
  ASSERT_TRUE(tooltip->tooltipShown());
  auto* popup = tooltip->popupWindow();
  ASSERT_TRUE(test::showAndWait(*popup));
  // Being mapped does not mean being drawn. The pause lets the popup reach the screen before its
  // pixels are read.
  test::pumpFor(std::chrono::milliseconds(400));

  // On the screen: the panel colour in its inner space, and text drawn in
  // the text colour on it.
  int px = 0;
  int py = 0;
  // The popup's origin in root coordinates, added to every position below to get from the popup to
  // the screen.
  popup->get_window()->get_origin(px, py);
  auto* panel = tooltip->popupLabel()->get_parent();
  const bool composited = popup->get_visual() == popup->get_screen()->get_rgba_visual() &&
                          popup->get_screen()->is_composited();
  // Only a composited popup with an alpha visual has 6 pixels around the panel; otherwise the
  // panel starts at the edge.
  const int margin = composited ? 6 : 0;
  const auto alloc = panel->get_allocation();
  // Samples the middle of the panel's width just under its top edge, above the text: 10 pixels
  // below the allocation's top when composited, 4 when not.
  EXPECT_EQ(screenPixel(px + alloc.get_x() + alloc.get_width() / 2, py + alloc.get_y() + margin + 4),
            dark ? 0x424242u : 0xF5F5F5u);
  auto* label = tooltip->popupLabel();
  int lx = 0;
  int ly = 0;
  // The label's corner within the popup, so that adding px and py gives its place on the screen.
  label->translate_coordinates(*popup, 0, 0, lx, ly);
  const int textPixels = pixelsNear(px + lx, py + ly, label->get_allocated_width(), label->get_allocated_height(),
                                    dark ? 0xFFFFFFu : 0x212121u, 40);
  // The minimum is well above a few stray pixels, so text in a wrong colour does not pass.
  EXPECT_GT(textPixels, 200) << "the text is not drawn in its colour";
  // The limit is for the panel, so the margin is added on both sides: 362 when composited, 350
  // when not.
  EXPECT_LE(popup->get_allocated_width(), 350 + 2 * margin);

  const auto dir = screenshotDir();
  if (!dir.empty()) {
    std::filesystem::create_directories(dir);
    const auto file = dir / (dark ? "tooltip_dark.png" : "tooltip_light.png");
    // Captures the whole root window with ImageMagick's import, which has to be on the PATH. The
    // quotes keep a path with spaces in one piece.
    const std::string command = "import -window root '" + file.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }
}

// The last part of each test's name is "light" or "dark" where it would otherwise be an index.
INSTANTIATE_TEST_SUITE_P(Themes, TooltipScreenshot, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "dark" : "light"; });

}  // namespace
}  // namespace nightdial
