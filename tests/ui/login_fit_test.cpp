// The login screen at the app's default size, 900 × 600, on a real window
// with real keys (xdotool, through XTEST): every row of the card can be
// reached (a scroll bar shows that there is more, and Tab scrolls the
// focused control whole into view), and its messages are opaque and
// readable in both themes, measured on the pixels they are drawn with. The
// secure-storage alert's long text shows a scroll bar when it does not fit.
// Saves login-900x600-*.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "app/constants/app_constants.h"
#include "frame/views/login/secure_storage_error_dialog.h"
#include "frame/views/theme/solid_theme_notifier.h"
#include "frame/views/theme/theme_style_sheet.h"
#include "tests/ui/frame/scaffold_fixture.h"
#include "tests/ui/gtk_test_window.h"
#include "tests/ui/login_fixture.h"
#include "tests/ui/pixel_contrast.h"
#include "tests/ui/screenshot_support.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;

using test::contrast;

class LoginFitTest : public test::LoginFixture {
 protected:
  void SetUp() override {
    LoginFixture::SetUp();
    ThemeStyleSheet::instance().apply(appLightTheme());
    solidThemeNotifier().setThemeMode(ThemeMode::light);
  }
  void TearDown() override {
    solidThemeNotifier().setThemeMode(ThemeMode::system);
    LoginFixture::TearDown();
  }
  void showAt(int width, int height) {
    fakes.prefs->setBool("hearthkit.skipLogin", false);
    window->set_default_size(width, height);
    start();
    ASSERT_TRUE(waitForPanel());
    ASSERT_TRUE(test::pumpUntil(
        [&] { return window->get_allocated_width() == width && window->get_allocated_height() == height; }));
    test::pumpFor(100ms);
    window->present();
    ASSERT_TRUE(test::pumpUntil([&] { return window->has_toplevel_focus(); }, 3000ms));
  }
  void shoot(const std::string& file) {
    int x = 0, y = 0;
    window->get_window()->get_origin(x, y);
    test::takeScreenshot(file, x, y, window->get_allocated_width(), window->get_allocated_height());
  }
  /// How much of `widget` lies inside the card's visible part, 0 to 1.
  double shownPart(Gtk::Widget& widget) {
    auto& scroller = dynamic_cast<Gtk::ScrolledWindow&>(login()->card());
    int x = 0, y = 0;
    if (!widget.translate_coordinates(scroller, 0, 0, x, y)) return 0;
    const int height = widget.get_allocated_height();
    const int top = std::max(0, y), bottom = std::min(scroller.get_allocated_height(), y + height);
    return height > 0 ? std::max(0, bottom - top) / static_cast<double>(height) : 0;
  }
};

TEST_F(LoginFitTest, AtTheDefaultSizeStaySignedInIsReachedWithAVisibleScroll) {
  showAt(900, 600);
  shoot("login-900x600-light.png");
  auto& scroller = dynamic_cast<Gtk::ScrolledWindow&>(login()->card());
  auto& stay = login()->staySignedInBox();
  if (shownPart(stay) < 1) {
    // More than shows: a scroll bar says so without the pointer over it.
    Gtk::Scrollbar* bar = scroller.get_vscrollbar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->get_mapped() && bar->get_child_visible()) << "no scroll bar shows that the card goes on";
    EXPECT_FALSE(scroller.get_overlay_scrolling()) << "an overlay scroll bar hides until the pointer moves there";
  }
  // Tab from Login reaches the row and shows it whole.
  login()->loginButton().grab_focus();
  for (int i = 0; i < 10 && !stay.has_focus(); ++i) {
    ASSERT_TRUE(test::runTool({"xdotool", "key", "Tab"}));
    test::pumpUntil([&] { return stay.has_focus(); }, 300ms);
  }
  ASSERT_TRUE(stay.has_focus()) << "Tab does not reach Stay signed in";
  EXPECT_TRUE(test::pumpUntil([&] { return shownPart(stay) == 1; }, 2000ms))
      << "the focused row is " << shownPart(stay) * 100 << " % shown";
  test::pumpFor(200ms);
  shoot("login-900x600-stay-focused.png");
  // Space still works it.
  const bool before = stay.get_active();
  ASSERT_TRUE(test::runTool({"xdotool", "key", "space"}));
  EXPECT_TRUE(test::pumpUntil([&] { return stay.get_active() != before; }));
}

TEST_F(LoginFitTest, MessagesAreOpaqueAndReadInBothThemes) {
  showAt(900, 600);
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    solidThemeNotifier().setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
    ThemeStyleSheet::instance().apply(dark ? SolidTheme::darkTheme() : appLightTheme());
    test::pumpFor(150ms);
    ASSERT_EQ(login()->dark(), dark);
    login()->showSnackbar("Login failed: the server did not answer.", 30s, true);
    auto* area = snackBarArea(overlay);
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(test::pumpUntil([&] { return area->get_child_revealed(); }));
    test::pumpFor(150ms);
    shoot(std::string("login-message-") + (dark ? "dark" : "light") + ".png");
    Gtk::Widget& panel = *area->get_child();
    // Drawn over magenta: what shows through would tint its pixels.
    const int width = panel.get_allocated_width(), height = panel.get_allocated_height();
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, width, height);
    {
      auto cr = Cairo::Context::create(surface);
      cr->set_source_rgb(1, 0, 1);
      cr->paint();
      gtk_widget_draw(panel.gobj(), cr->cobj());
    }
    surface->flush();
    auto at = [&](int x, int y) {
      return *(reinterpret_cast<const std::uint32_t*>(surface->get_data() + y * surface->get_stride()) + x) &
             0xFFFFFF;
    };
    // The ground just before the text, in the message's inner space.
    Gtk::Widget& label = *dynamic_cast<Gtk::Container&>(panel).get_children().front();
    int left = 0, top = 0;
    label.translate_coordinates(panel, 0, 0, left, top);
    const std::uint32_t want = dark ? 0x121212 : 0xFFFFFF;
    const std::uint32_t inside = at(std::max(0, left - 4), top + label.get_allocated_height() / 2);
    EXPECT_EQ(inside, want) << std::hex << "the message's ground is see-through: " << inside;
    // The text: the pixel inside the label that stands out most.
    double most = 1;
    for (int y = std::max(0, top); y < std::min(height, top + label.get_allocated_height()); ++y)
      for (int x = std::max(0, left); x < std::min(width, left + label.get_allocated_width()); ++x)
        most = std::max(most, contrast(inside, at(x, y)));
    EXPECT_GE(most, 4.5);
    hideSnackBar(login()->widget());
    ASSERT_TRUE(test::pumpUntil([&] { return !area->get_child_revealed(); }));
  }
}

TEST_F(LoginFitTest, TheSecureStorageAlertShowsThatItsTextGoesOn) {
  // The snap alert: the longest text, with the command to run.
  setenv("SNAP_NAME", "nightdial", 1);
  showAt(900, 600);
  Gtk::Dialog* alert = showSecureStorageErrorDialog(
      login()->widget(), "GDBus.Error: AppArmor policy prevents this sender from sending this message to "
                         "org.freedesktop.Secret.Service");
  unsetenv("SNAP_NAME");
  ASSERT_NE(alert, nullptr);
  ASSERT_TRUE(test::pumpUntil([&] { return alert->get_mapped(); }));
  test::pumpFor(200ms);
  Gtk::ScrolledWindow* scroller = nullptr;
  test::forEachWidget(*alert, [&](Gtk::Widget& w) {
    if (!scroller) scroller = dynamic_cast<Gtk::ScrolledWindow*>(&w);
  });
  ASSERT_NE(scroller, nullptr);
  const auto adjustment = scroller->get_vadjustment();
  if (adjustment->get_upper() <= adjustment->get_page_size() + 1) {
    alert->response(Gtk::RESPONSE_OK);
    GTEST_SKIP() << "the whole text fits with these fonts";
  }
  EXPECT_FALSE(scroller->get_overlay_scrolling()) << "an overlay scroll bar hides that the text goes on";
  EXPECT_TRUE(scroller->get_vscrollbar()->get_mapped() && scroller->get_vscrollbar()->get_child_visible());
  for (const bool dark : {false, true}) {
    ThemeStyleSheet::instance().apply(dark ? SolidTheme::darkTheme() : appLightTheme());
    test::pumpFor(200ms);
    int x = 0, y = 0;
    alert->get_window()->get_origin(x, y);
    test::takeScreenshot(std::string("secure-storage-alert-") + (dark ? "dark" : "light") + ".png", x, y,
                         alert->get_allocated_width(), alert->get_allocated_height());
  }
  alert->response(Gtk::RESPONSE_OK);
  test::pumpFor(100ms);
}

}  // namespace
}  // namespace nightdial
