// The way to give the security key after its card was cancelled, on a page
// of a real window against the fake login side: the profile chip's
// "Security Key" entry and the drawer's Security Key tile, each pressed
// with the real pointer (xdotool, through XTEST), open the card over the
// page; the key typed with real keys and Enter is stored and the page is
// back. The entries are offered only while logged in.
#include <gtest/gtest.h>

#include "frame/services/login/solid_login_status_notifier.h"
#include "frame/views/security_key/security_key_entry.h"
#include "frame/views/app_bar/profile_chip_destinations.h"
#include "frame/views/profile/solid_profile_menu_chip.h"
#include "frame/views/scaffold/solid_nav_drawer.h"
#include "tests/ui/screenshot_support.h"
#include "tests/ui/security_key_fixture.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;

/// A page holding the profile chip and an open drawer.
class MenusPage final : public Page {
 public:
  MenusPage()
      : _chip(withFrameDestinations({})), _drawer({{"Clock", "access_time", "The clock"}}, 0, {}, true, [] {}) {
    _box.pack_start(_chip, false, false);
    _box.pack_start(_drawer, false, false);
    _box.show_all();
  }
  Gtk::Widget& widget() override { return _box; }
  SolidProfileMenuChip& chip() { return _chip; }
  SolidNavDrawer& drawer() { return _drawer; }

 private:
  Gtk::Box _box{Gtk::ORIENTATION_VERTICAL};
  SolidProfileMenuChip _chip;
  SolidNavDrawer _drawer;
};

class SecurityKeyEntryTest : public test::SecurityKeyFixture {
 protected:
  void SetUp() override {
    SecurityKeyFixture::SetUp();
    podWithKeys();
    SolidLoginStatusNotifier::instance().setWebId(std::string(test::aliceWebId));
    auto page = std::make_unique<MenusPage>();
    menus = page.get();
    navigator.replaceAll(std::move(page));
    window->present();
    ASSERT_TRUE(test::pumpUntil([&] { return window->has_toplevel_focus(); }, 3000ms));
  }
  void TearDown() override {
    SecurityKeyFixture::TearDown();
    SolidLoginStatusNotifier::instance().setWebId(std::nullopt);
  }

  /// Clicks the middle of `widget` with the real pointer.
  static void click(Gtk::Widget& widget) {
    ASSERT_TRUE(test::pumpUntil([&] { return widget.get_mapped() && widget.get_allocated_width() > 1; }));
    int x = 0, y = 0;
    widget.get_window()->get_origin(x, y);
    int wx = 0, wy = 0;
    widget.translate_coordinates(*widget.get_toplevel(), 0, 0, wx, wy);
    auto* top = widget.get_toplevel();
    int tx = 0, ty = 0;
    top->get_window()->get_origin(tx, ty);
    x = tx + wx + widget.get_allocated_width() / 2;
    y = ty + wy + widget.get_allocated_height() / 2;
    ASSERT_TRUE(test::runTool({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)}));
    test::pumpFor(100ms);
    ASSERT_TRUE(test::runTool({"xdotool", "click", "1"}));
    test::pumpFor(100ms);
  }

  /// Types the key into the card that opened and sends it with Enter; the
  /// card goes and the page is back.
  void giveKeyOnTheCard() {
    ASSERT_TRUE(waitForCard()) << "no security-key card opened";
    ASSERT_TRUE(test::pumpUntil([&] { return window->get_focus() == keyEntry(); }, 2000ms));
    ASSERT_TRUE(test::runTool({"xdotool", "type", "--delay", "10", test::podKey}));
    ASSERT_TRUE(test::runTool({"xdotool", "key", "Return"}));
    ASSERT_TRUE(test::pumpUntil([&] { return card() == nullptr && navigator.top() == menus; }, 3000ms));
    EXPECT_EQ(loginSide.backend->snapshot().storedKey, std::optional<std::string>(test::podKey));
  }

  MenusPage* menus = nullptr;
};

TEST_F(SecurityKeyEntryTest, TheProfileChipsEntryAsksForTheKey) {
  auto& chip = menus->chip();
  ASSERT_TRUE(test::pumpUntil([&] { return chip.statusChecked() && chip.isLoggedIn(); }));
  click(chip.menuButton());
  ASSERT_TRUE(test::pumpUntil([&] { return chip.popover().get_visible(); }));
  Gtk::Button* entry = chip.entryButton("security_key");
  ASSERT_NE(entry, nullptr) << "the chip's menu has no Security Key entry";
  EXPECT_EQ(entry->get_accessible()->get_name(), securityKeyEntryLabel);
  click(*entry);
  giveKeyOnTheCard();
}

TEST_F(SecurityKeyEntryTest, TheDrawersTileAsksForTheKeyWhileLoggedIn) {
  auto& drawer = menus->drawer();
  drawer.setUserInfo(std::nullopt);
  EXPECT_FALSE(drawer.securityKeyTile().is_visible()) << "offered without a login";
  drawer.setUserInfo(std::string(test::aliceWebId));
  ASSERT_TRUE(drawer.securityKeyTile().is_visible());
  EXPECT_EQ(drawer.securityKeyTile().get_accessible()->get_name(), securityKeyEntryLabel);
  // For a person to look at: the drawer's tiles in both themes.
  for (const bool dark : {true, false}) {
    ThemeStyleSheet::instance().apply(dark ? SolidTheme::darkTheme() : appLightTheme());
    test::pumpFor(200ms);
    int x = 0, y = 0;
    drawer.get_window()->get_origin(x, y);
    int wx = 0, wy = 0;
    drawer.translate_coordinates(*drawer.get_toplevel(), 0, 0, wx, wy);
    test::takeScreenshot(std::string("drawer-security-key-") + (dark ? "dark" : "light") + ".png", x + wx, y + wy,
                         drawer.get_allocated_width(), drawer.get_allocated_height());
  }
  click(drawer.securityKeyTile());
  giveKeyOnTheCard();
}

}  // namespace
}  // namespace nightdial
