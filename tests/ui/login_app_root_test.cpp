// The app's root: the themed root's home is the login screen configured for
// Nightdial, which on a first start opens the clock at once.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/home.h"
#include "app/services/clock_prefs.h"
#include "frame/views/login/pod_button.h"
#include "tests/support/fresh_frame_preferences.h"
#include "tests/ui/login_fixture.h"

namespace nightdial {
namespace {

using std::chrono::milliseconds;

// Builds the app's real root in a window, over fake platform services and a fake login side, and
// reads from the navigator which page came up. SetUp clears the skip-login state and reloads the
// preferences before a test adds the root, so the stored skip choice decides between the clock and
// the login page.
class LoginAppRootTest : public testing::Test {
 protected:
  void SetUp() override {
    SolidSkipLogin::resetForTests();
    test::freshFramePreferences();
    clockPrefs().load();
    window.set_default_size(1200, 800);
  }
  void TearDown() override {
    // The root goes while the fakes still stand, and the pump lets queued main-loop work run
    // before they are destroyed.
    if (window.get_child()) window.remove();
    test::pumpFor(milliseconds(100));
    SolidSkipLogin::resetForTests();
  }
  // Null until a widget named "Clock" is mapped. The login page's continue button has that name
  // too, so callers also check that the top page is a Home.
  Navigator* navigator() {
    auto* clock = test::findNamed(window, "Clock");
    return clock ? Navigator::of(*clock) : nullptr;
  }

  test::InstalledFakes fakes;
  test::ScopedFakeLoginBackend loginSide;
  Gtk::Window window;
};

TEST_F(LoginAppRootTest, FirstStartShowsTheClockWithoutLoadingTheLoginSide) {
  window.add(*App::build());
  window.show_all();
  ASSERT_TRUE(test::pumpUntil([&] { return navigator() && dynamic_cast<Home*>(navigator()->top()); }));
  EXPECT_EQ(navigator()->depth(), 1u);
  // Without this pause the count could read 0 just because a late load had not begun.
  test::pumpFor(milliseconds(300));
  EXPECT_EQ(loginSide.loadCount(), 0);
}

TEST_F(LoginAppRootTest, ChosenLoginPageShowsTheAppsHeadingButtonsAndOpensHomeWithClock) {
  fakes.prefs->setBool("hearthkit.skipLogin", false);
  window.add(*App::build());
  window.show_all();
  SolidLogin* login = nullptr;
  ASSERT_TRUE(test::pumpUntil([&] {
    auto* button = test::findNamed(window, "Login");
    auto* nav = button ? Navigator::of(*button) : nullptr;
    login = nav ? dynamic_cast<SolidLogin*>(nav->top()) : nullptr;
    return login && login->panelShown();
  }));
  EXPECT_EQ(login->titleLabel().get_text(), "Nightdial\nPrivacy-First Fullscreen Clock");
  EXPECT_EQ(login->config().appDirectory, "nightdial");
  EXPECT_TRUE(login->config().skipLoginByDefault);
  EXPECT_TRUE(login->config().loginButtonStyle.accented);
  auto* loginButton = test::findNamed(window, "Login");
  ASSERT_NE(loginButton, nullptr);
  EXPECT_TRUE(loginButton->get_style_context()->has_class("nightdial-pod-button-accent"));
  ASSERT_NE(login->continueButton(), nullptr);
  EXPECT_EQ(login->continueButton()->get_accessible()->get_name(), "Clock");
  login->continueButton()->clicked();
  ASSERT_TRUE(test::pumpUntil([&] { return navigator() && dynamic_cast<Home*>(navigator()->top()); }));
  EXPECT_EQ(navigator()->depth(), 1u);
}

}  // namespace
}  // namespace nightdial
