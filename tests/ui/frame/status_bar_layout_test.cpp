// The status bar in the scaffold's bottom area: its layouts by width, the
// spinner of the first check, and the colours of the login state.
#include <gtest/gtest.h>

#include "frame/views/markdown_tooltip.h"
#include "frame/views/status_bar/solid_dynamic_login_status.h"
#include "frame/views/status_bar/solid_status_bar.h"
#include "frame/views/theme/theme.h"
#include "tests/ui/frame/frame_ui_helpers.h"
#include "tests/ui/frame/login_state_fixture.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;
using test::LoginStateTest;

// Opens the scaffold in a real window at chosen widths and reads back the status bar's sizes,
// positions, accessible names and colours. The stored login and the backend's answer are arranged
// before the window opens, since the first login check runs from there. Until that check is
// answered the bar is null and a spinner stands in its place, so tests that look at the bar wait
// for checked() first. After a change of width, theme or login state the main loop is pumped,
// because GTK lays out and styles widgets from it.
constexpr const char* aliceWebId = "https://pods.example.org/alice/profile/card#me";

// Packs GTK's 0 to 1 channels into 0xAARRGGBB, the form the theme's colours are compared in.
// Adding 0.5 rounds to the nearest step: 0x66 is 102, and 102 / 255 * 255 may come out just below
// 102, which the cast alone would cut to 101.
std::uint32_t argbOf(const Gdk::RGBA& c) {
  const auto channel = [](double v) { return static_cast<std::uint32_t>(v * 255 + 0.5); };
  return channel(c.get_alpha()) << 24 | channel(c.get_red()) << 16 | channel(c.get_green()) << 8 |
         channel(c.get_blue());
}

// Asks for the colour under the widget's current state flags, so the answer is the one the style
// sheet gives it at this moment.
std::uint32_t colourOf(Gtk::Widget& widget) {
  auto style = widget.get_style_context();
  return argbOf(style->get_color(style->get_state()));
}

TEST_F(LoginStateTest, StatusBarHeightAndLayoutFollowTheWidth) {
  struct Case {
    int width;
    int height;
    SolidStatusBarLayout layout;
  };
  // The widths lie on both sides of each limit: 599 and 600, 799 and 800. A height of 0 marks the
  // width at which the bar is hidden; its layout is not compared, as that pass ends early.
  const Case cases[] = {{599, 0, SolidStatusBarLayout::narrow},
                        {600, 56, SolidStatusBarLayout::medium},
                        {799, 56, SolidStatusBarLayout::medium},
                        {800, 40, SolidStatusBarLayout::wide}};
  auto& scaffold = openInNavigator(599);
  ASSERT_TRUE(checked(scaffold));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    ASSERT_TRUE(navigatorWindow->resizeTo(scaffold, c.width, 480));
    // The result of the wait is not checked here; a layout that never arrives fails in the
    // comparison below. For the hidden case the wait ends at once.
    test::pumpUntil([&] { return scaffold.statusBar().bar()->layout() == c.layout || c.height == 0; });
    test::pumpFor(50ms);
    auto* bar = scaffold.statusBar().bar();
    ASSERT_NE(bar, nullptr);
    if (c.height == 0) {
      // No space at all: not shown.
      EXPECT_FALSE(scaffold.statusBar().get_mapped());
      EXPECT_EQ(test::findByName(scaffold, "Not Logged In"), nullptr);
      continue;
    }
    EXPECT_EQ(bar->layout(), c.layout);
    EXPECT_EQ(bar->get_allocated_height(), c.height);
    EXPECT_EQ(scaffold.statusBar().get_allocated_height(), c.height);
    EXPECT_EQ(bar->get_allocated_width(), c.width);
    // The login state is a button named by its text.
    EXPECT_EQ(test::findByName(scaffold, "Not Logged In"), &bar->loginButton());
  }
}

TEST_F(LoginStateTest, SpinnerUntilTheFirstCheckAtEveryWidth) {
  storedLoginHere();
  backend->logIn(aliceWebId);
  // Held before the window opens, so the first check stays unanswered through all three widths
  // until release().
  backend->hold();
  auto& scaffold = openInNavigator(420);
  for (int width : {420, 700, 900}) {
    SCOPED_TRACE(width);
    ASSERT_TRUE(navigatorWindow->resizeTo(scaffold, width, 480));
    auto* spinner = scaffold.statusBar().spinner();
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(scaffold.statusBar().checking());
    EXPECT_EQ(scaffold.statusBar().bar(), nullptr);
    EXPECT_TRUE(spinner->get_mapped());
    EXPECT_EQ(spinner->get_allocated_width(), 16);
    EXPECT_EQ(spinner->get_allocated_height(), 16);
  }
  backend->release();
  ASSERT_TRUE(checked(scaffold));
  EXPECT_EQ(scaffold.statusBar().spinner(), nullptr);
  auto* bar = scaffold.statusBar().bar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->loginLabel().get_text(), "Logged In");
  ASSERT_NE(bar->serverButton(), nullptr);
  // The button's name is the host and the first part of the path, while the server address keeps
  // only scheme and host.
  EXPECT_EQ(bar->serverButton()->get_accessible()->get_name(), "pods.example.org/alice");
  EXPECT_EQ(bar->config().serverInfo->serverUrl, "https://pods.example.org");
}

TEST_F(LoginStateTest, ADeviceThatNeverLoggedInHasItsBarBeforeAnyTurnOfTheLoop) {
  // Made and not yet shown: nothing has run since, so the first frame has
  // the bar itself, not a spinner in its place.
  SolidScaffold scaffold(menu(), appBarConfig(), SolidStatusBarConfig{}, SolidThemeToggleConfig{}, aboutConfig());
  EXPECT_FALSE(scaffold.statusBar().checking());
  EXPECT_EQ(scaffold.statusBar().spinner(), nullptr);
  ASSERT_NE(scaffold.statusBar().bar(), nullptr);
  EXPECT_EQ(scaffold.statusBar().bar()->loginLabel().get_text(), "Not Logged In");
}

TEST_F(LoginStateTest, AFailedCheckShowsNotLoggedIn) {
  storedLoginHere();
  backend->logIn(aliceWebId);
  // The backend still has alice logged in, so only the failure can lead to the logged-out text and
  // the empty WebID.
  backend->failure = "org.freedesktop.Secret.Error.IsLocked";
  auto& scaffold = openInNavigator(900);
  ASSERT_TRUE(checked(scaffold));
  EXPECT_EQ(scaffold.statusBar().bar()->loginLabel().get_text(), "Not Logged In");
  EXPECT_FALSE(scaffold.statusBar().webId());
}

TEST_F(LoginStateTest, LoggedOutWithoutAServerShowsOnlyTheLoginStateAtTheEnd) {
  auto& scaffold = openInNavigator(900);
  ASSERT_TRUE(checked(scaffold));
  auto* bar = scaffold.statusBar().bar();
  ASSERT_EQ(bar->layout(), SolidStatusBarLayout::wide);
  EXPECT_EQ(bar->serverButton(), nullptr);
  auto& login = bar->loginTooltip();
  int x = 0, y = 0;
  // Puts the login state's left edge in the bar's own coordinates. With a bar 900 wide, its right
  // edge must be at 900 - 16 = 884 and its left edge beyond 450.
  login.translate_coordinates(*bar, 0, 0, x, y);
  // Against the end inset of 16.
  EXPECT_EQ(x + login.get_allocated_width(), bar->get_allocated_width() - 16);
  EXPECT_GT(x, bar->get_allocated_width() / 2);
  EXPECT_EQ(bar->loginLabel().get_text(), "Not Logged In");
  EXPECT_EQ(login.message(), SolidLoginStatus{}.tooltipText());
}

TEST_F(LoginStateTest, MediumLayoutStacksTheServerAboveTheLoginState) {
  storedLoginHere();
  backend->logIn(aliceWebId);
  auto& scaffold = openInNavigator(700);
  ASSERT_TRUE(checked(scaffold));
  auto* bar = scaffold.statusBar().bar();
  test::pumpUntil([&] { return bar->layout() == SolidStatusBarLayout::medium; });
  test::pumpFor(50ms);
  ASSERT_NE(bar->serverTooltip(), nullptr);
  int sx = 0, sy = 0, lx = 0, ly = 0;
  bar->serverTooltip()->translate_coordinates(*bar, 0, 0, sx, sy);
  bar->loginTooltip().translate_coordinates(*bar, 0, 0, lx, ly);
  EXPECT_GE(ly, sy + bar->serverTooltip()->get_allocated_height() + 4);
  // Both centred.
  const int centre = bar->get_allocated_width() / 2;
  // The halves are whole-number divisions, so an odd width loses half a pixel; the tolerance of 2
  // absorbs that.
  EXPECT_NEAR(sx + bar->serverTooltip()->get_allocated_width() / 2, centre, 2);
  EXPECT_NEAR(lx + bar->loginTooltip().get_allocated_width() / 2, centre, 2);
  EXPECT_EQ(bar->get_allocated_height(), 56);
}

TEST_F(LoginStateTest, StatusColoursInTheLightAndDarkThemes) {
  const Theme light = Theme::fromSeed(0xFF2E5A88, Brightness::light);
  const Theme& dark = SolidTheme::darkTheme();
  storedLoginHere();
  auto& scaffold = openInNavigator(900);
  ASSERT_TRUE(checked(scaffold));

  // Applied after the bar exists, so the colours must change on widgets already on screen.
  ThemeStyleSheet::instance().apply(light);
  test::pumpFor(50ms);
  auto* bar = scaffold.statusBar().bar();
  EXPECT_EQ(colourOf(bar->loginLabel()), light.colours.error);
  EXPECT_EQ(colourOf(bar->loginDot()), light.colours.error);
  ThemeStyleSheet::instance().apply(dark);
  test::pumpFor(50ms);
  EXPECT_EQ(colourOf(bar->loginLabel()), 0xFFEF9A9Au);

  SolidLoginStatusNotifier::instance().setWebId(std::string(aliceWebId));
  test::pumpFor(50ms);
  // Fetched again because a changed login state makes the bar anew, and the old pointer would then
  // lead to a destroyed widget.
  bar = scaffold.statusBar().bar();
  EXPECT_EQ(bar->loginLabel().get_text(), "Logged In");
  EXPECT_EQ(colourOf(bar->loginLabel()), 0xFF66BB6Au);
  EXPECT_EQ(colourOf(bar->loginDot()), 0xFF66BB6Au);
  // The dot is drawn 7 × 7 in that colour.
  EXPECT_EQ(bar->loginDot().get_allocated_width(), 7);
  EXPECT_EQ(bar->loginDot().get_allocated_height(), 7);
  // Pixels run from 0 to 6, so (3, 3) is the middle of the dot, away from the blended pixels of
  // its edge.
  EXPECT_EQ(test::pixelAt(bar->loginDot(), 3, 3), 0xFF66BB6Au);
  ThemeStyleSheet::instance().apply(light);
  test::pumpFor(50ms);
  EXPECT_EQ(colourOf(bar->loginLabel()), light.colours.tertiary);
  // The server label takes the primary colour.
  auto* serverLabel = dynamic_cast<Gtk::Label*>(bar->serverButton()->get_child());
  ASSERT_NE(serverLabel, nullptr);
  EXPECT_EQ(colourOf(*serverLabel), light.colours.primary);
}

}  // namespace
}  // namespace nightdial
