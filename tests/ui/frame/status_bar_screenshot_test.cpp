// Pictures of the status bar for a person to look at, in both layouts,
// logged in and out, in the light and the dark theme, and of the logout
// dialog, written to $NIGHTDIAL_SCREENSHOT_DIR when it is set. Either way
// the test checks the colours the pictures must show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "frame/views/status_bar/solid_status_bar.h"
#include "tests/ui/frame/login_state_fixture.h"
#include "tests/ui/screenshot_support.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;
using test::LoginStateTest;

constexpr const char* aliceWebId = "https://pods.example.org/alice/profile/card#me";

bool wanted() {
  const char* dir = std::getenv("NIGHTDIAL_SCREENSHOT_DIR");
  return dir && *dir;
}

void save(Gtk::Widget& widget, const std::string& name) {
  if (!wanted()) return;
  auto* top = widget.get_toplevel();
  auto pixbuf = Gdk::Pixbuf::create(top->get_window(), 0, 0, top->get_allocated_width(), top->get_allocated_height());
  ASSERT_TRUE(pixbuf);
  pixbuf->save(test::screenshotDir() + "/" + name, "png");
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

TEST_F(LoginStateTest, StatusBarPictures) {
  const Theme light = Theme::fromSeed(0xFF2E5A88, Brightness::light);
  const Theme& dark = SolidTheme::darkTheme();
  storedLoginHere();
  for (bool loggedIn : {false, true}) {
    for (int width : {700, 1000}) {
      for (const Theme* theme : {&light, &dark}) {
        const bool isDark = theme == &dark;
        SCOPED_TRACE(std::to_string(width) + (loggedIn ? " in" : " out") + (isDark ? " dark" : " light"));
        ThemeStyleSheet::instance().apply(*theme);
        if (loggedIn) backend->logIn(aliceWebId);
        auto& scaffold = openInNavigator(width, 360);
        ASSERT_TRUE(checked(scaffold));
        test::pumpFor(200ms);
        auto* bar = scaffold.statusBar().bar();
        save(scaffold, std::string("status-bar-") + (width < 800 ? "medium" : "wide") + "-" +
                           (loggedIn ? "logged-in" : "logged-out") + "-" + (isDark ? "dark" : "light") + ".png");
        // The bar on the surface, a line of the outline variant along its
        // top.
        EXPECT_EQ(screenPixel(*bar, 3, bar->get_allocated_height() / 2), theme->colours.surface);
        EXPECT_EQ(screenPixel(*bar, 3, 0), theme->colours.outlineVariant);
        auto& dot = bar->loginDot();
        const std::uint32_t expected =
            loggedIn ? (isDark ? 0xFF66BB6Au : theme->colours.tertiary) : (isDark ? 0xFFEF9A9Au : theme->colours.error);
        EXPECT_EQ(screenPixel(dot, 3, 3), expected);
        navigator.reset();
        navigatorWindow.reset();
        test::pumpFor(30ms);
      }
    }
  }
}

TEST_F(LoginStateTest, LogoutDialogPicture) {
  ThemeStyleSheet::instance().apply(Theme::fromSeed(0xFF2E5A88, Brightness::light));
  storedLoginHere();
  backend->logIn(aliceWebId);
  auto& scaffold = openInNavigator(900, 500);
  ASSERT_TRUE(checked(scaffold));
  SolidAuthHandler::instance().handleLogout(scaffold);
  auto* dialog = LogoutDialog::current();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(test::pumpUntil([&] { return !dialog->loading() && dialog->get_mapped(); }));
  test::pumpFor(400ms);
  EXPECT_EQ(dialog->question(), "Logout alice from pods.example.org?");
  // The screen as the X server shows it, window manager and dialog
  // included.
  if (wanted()) {
    EXPECT_TRUE(test::takeScreenshot("logout-dialog.png"));
  }
}

}  // namespace
}  // namespace nightdial
