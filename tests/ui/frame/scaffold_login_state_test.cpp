// The scaffold's login parts: the drawer's header and login tile, and the
// app bar's menu button, before and after a login.
#include <gtest/gtest.h>

#include "frame/views/app_bar/solid_scaffold_app_bar_builder.h"
#include "frame/views/icons/material_icon.h"
#include "frame/views/markdown_tooltip.h"
#include "frame/views/scaffold/solid_nav_drawer.h"
#include "frame/views/snack_bar.h"
#include "frame/views/theme/theme_css.h"
#include "tests/ui/frame/login_state_fixture.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;
using test::LoginStateTest;

// The tests derive three results from this one value: the header shows the name "alice", the WebID
// label keeps just the host and the first path part, and the launched address ends in "card#", so
// the "me" after the hash is dropped.
constexpr const char* aliceWebId = "https://pods.example.org/alice/profile/card#me";

// Looks the button up on each call instead of keeping a pointer, so it can be polled across a
// rebuild of the app bar. Gives null both when there is no menu button and when the button's child
// is not a MaterialIcon, so callers inside a wait must test it first.
MaterialIcon* menuIcon(SolidScaffold& scaffold) {
  auto* button = scaffold.appBar()->menuButton();
  return button ? dynamic_cast<MaterialIcon*>(button->get_child()) : nullptr;
}

TEST_F(LoginStateTest, DrawerBeforeAndAfterALogin) {
  auto& scaffold = openInNavigator(420, 640);
  ASSERT_TRUE(checked(scaffold));
  auto* drawer = scaffold.drawer();
  ASSERT_NE(drawer, nullptr);
  EXPECT_EQ(drawer->header().name().get_text(), "Not logged in");
  EXPECT_FALSE(drawer->header().webIdButton().get_visible());
  auto& tile = drawer->loginTile();
  EXPECT_EQ(tile.text().get_text(), "Not Logged In");
  EXPECT_EQ(tile.icon().name(), "person_outline");
  EXPECT_EQ(tile.tooltip().message(), SolidNavDrawerLoginTile::loggedOutTooltip);
  EXPECT_TRUE(tile.text().get_style_context()->has_class("nightdial-status-logged-out"));

  // The login is announced straight to the notifier, without a login page. The drawer is then
  // fetched again after the wait, so the checks below do not depend on the earlier pointer still
  // being the current drawer.
  SolidLoginStatusNotifier::instance().setWebId(std::string(aliceWebId));
  test::pumpFor(80ms);
  drawer = scaffold.drawer();
  EXPECT_EQ(drawer->header().name().get_text(), "alice");
  EXPECT_TRUE(drawer->header().webIdButton().get_visible());
  EXPECT_EQ(drawer->header().webIdLabel().get_text(), "pods.example.org/alice");
  EXPECT_EQ(drawer->loginTile().text().get_text(), "Logged In");
  EXPECT_EQ(drawer->loginTile().icon().name(), "person");
  EXPECT_EQ(drawer->loginTile().tooltip().message(), SolidNavDrawerLoginTile::loggedInTooltip);

  // The colours: tertiary when logged in, the error colour when not.
  const Theme light = Theme::fromSeed(0xFF2E5A88, Brightness::light);
  // The colour is read from a drawer that is open and has had 300 ms to finish any movement or
  // style change.
  scaffold.openDrawer();
  test::pumpFor(300ms);
  auto style = drawer->loginTile().text().get_style_context();
  const auto colour = style->get_color(style->get_state());
  // GTK gives channels from 0 to 1 and the theme packs them as 0xAARRGGBB, so red is scaled by 255
  // and compared with bits 16 to 23. In the seed 0xFF2E5A88, for instance, those bits are 0x2E, or
  // 46. The tolerance of 1 absorbs rounding.
  EXPECT_NEAR(colour.get_red() * 255, (light.colours.tertiary >> 16) & 0xFF, 1);
  EXPECT_NEAR(colour.get_blue() * 255, light.colours.tertiary & 0xFF, 1);

  // The WebID line opens the profile card.
  drawer->header().webIdButton().clicked();
  ASSERT_EQ(fakes.urlLauncher->launched.size(), 1u);
  EXPECT_EQ(fakes.urlLauncher->launched[0], "https://pods.example.org/alice/profile/card#");
  // With no schemes left the fake launcher can open nothing, so the second click must leave the
  // count at the 1 reached above.
  fakes.urlLauncher->schemes.clear();
  drawer->header().webIdButton().clicked();
  EXPECT_EQ(fakes.urlLauncher->launched.size(), 1u) << "an address the launcher cannot open stays closed";
}

// The order matters here: the drawer has to be closed by the time the login page is built, not
// merely by the end of the action.
TEST_F(LoginStateTest, LoginTileClosesTheDrawerThenLogsIn) {
  auto& scaffold = openInNavigator(420, 640);
  ASSERT_TRUE(checked(scaffold));
  scaffold.appBar()->menuButton()->clicked();
  ASSERT_TRUE(scaffold.drawerOpen());
  bool drawerClosedFirst = false;
  // The builder runs at the moment the login page is made, which is the one point where the order
  // can be seen. It captures locals by reference, so it is usable only while this test body runs.
  SolidAuthHandler::instance().setLoginPageBuilder([&](const SolidAuthHandlerConfig&) {
    drawerClosedFirst = !scaffold.drawerOpen();
    return std::make_unique<test::StandInLoginPage>("after the tile");
  });
  test::pumpFor(300ms);
  auto& tile = scaffold.drawer()->loginTile().button();
  // The key goes to whichever widget has the focus. If the tile does not have it yet, the comma
  // expression grabs it and then asks again, so the assertion fails only when the tile cannot be
  // focused.
  ASSERT_TRUE(tile.has_focus() || (tile.grab_focus(), tile.has_focus()));
  test::pressKey(*navigatorWindow, GDK_KEY_Return);
  ASSERT_TRUE(test::pumpUntil([&] { return onLoginPage(); }));
  EXPECT_TRUE(drawerClosedFirst);
}

// The stored login and the backend's answer are set up before the window opens, so the scaffold
// finds a login that is already held. The tile reports it only after some turns of the main loop,
// hence the wait before the click.
TEST_F(LoginStateTest, LoginTileOfAHeldLoginAsksToLogOut) {
  storedLoginHere();
  backend->logIn(aliceWebId);
  auto& scaffold = openInNavigator(420, 640);
  ASSERT_TRUE(checked(scaffold));
  ASSERT_TRUE(test::pumpUntil([&] { return scaffold.drawer()->loginTile().loggedIn(); }));
  scaffold.openDrawer();
  scaffold.drawer()->loginTile().button().clicked();
  // Checked without running the main loop: the drawer closes within the click itself, while the
  // dialog may take further turns to appear.
  EXPECT_FALSE(scaffold.drawerOpen());
  ASSERT_TRUE(test::pumpUntil([] { return LogoutDialog::current() != nullptr; }));
  EXPECT_FALSE(onLoginPage());
}

// An expired login takes a path of its own: one silent logout that keeps the security key, then
// the login page, with no logout dialog in between. At 900 wide there is no drawer, so the action
// is called directly instead of through the tile.
TEST_F(LoginStateTest, AnExpiredLoginIsEndedOnTheDeviceThenLoggedInAgain) {
  storedLoginHere();
  backend->logIn(aliceWebId, /*valid=*/false);
  auto& scaffold = openInNavigator(900);
  ASSERT_TRUE(checked(scaffold));
  SolidAuthHandler::instance().handleAuthAction(scaffold);
  ASSERT_TRUE(test::pumpUntil([&] { return onLoginPage(); }));
  EXPECT_EQ(backend->silentLogoutCalls, 1);
  EXPECT_TRUE(backend->keptSecurityKey);
  EXPECT_EQ(LogoutDialog::current(), nullptr);
}

TEST_F(LoginStateTest, AFailedAuthActionSaysSo) {
  storedLoginHere();
  backend->failure = "KeyringLocked";
  backend->failureFromKeyring = true;
  auto& scaffold = openInNavigator(900);
  ASSERT_TRUE(checked(scaffold));
  SolidAuthHandler::instance().handleAuthAction(scaffold);
  ASSERT_TRUE(test::pumpUntil([&] { return !shownSnackBarText(scaffold).empty(); }));
  EXPECT_EQ(shownSnackBarText(scaffold), "Authentication error: KeyringLocked");
  EXPECT_FALSE(onLoginPage());
}

TEST_F(LoginStateTest, MenuButtonTurnsWavyOnceLoggedIn) {
  auto& scaffold = openInNavigator(420, 640);
  ASSERT_TRUE(checked(scaffold));
  ASSERT_NE(menuIcon(scaffold), nullptr);
  EXPECT_EQ(menuIcon(scaffold)->name(), "menu");
  EXPECT_EQ(scaffold.appBar()->menuTooltip()->message(), SolidScaffoldAppBarBuilder::menuTooltipLoggedOut);

  SolidLoginStatusNotifier::instance().setWebId(std::string(aliceWebId));
  // The icon is looked up twice in each poll and tested for null first, because the button may be
  // absent or replaced while the app bar follows the login.
  ASSERT_TRUE(test::pumpUntil([&] { return menuIcon(scaffold) && menuIcon(scaffold)->name() == "water"; }));
  EXPECT_TRUE(menuIcon(scaffold)->get_style_context()->has_class(roleClass("primary")));
  EXPECT_EQ(scaffold.appBar()->menuTooltip()->message(), SolidScaffoldAppBarBuilder::menuTooltipLoggedIn);

  // The way back matters too: a logout must restore the plain icon in the same open window.
  SolidLoginStatusNotifier::instance().markLoggedOut();
  ASSERT_TRUE(test::pumpUntil([&] { return menuIcon(scaffold) && menuIcon(scaffold)->name() == "menu"; }));
}

}  // namespace
}  // namespace nightdial
