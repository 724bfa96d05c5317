// A failed login's message on the login screen, in the light and the dark
// colour set, inside the app's themed root, for a person to look at
// (login-failure-{light,dark}.png). It also checks that the message shows
// the login screen's "OK" action.
#include <gtest/gtest.h>

#include "app/constants/app_constants.h"
#include "frame/views/theme/solid_theme_app.h"
#include "frame/views/theme/solid_theme_notifier.h"
#include "tests/ui/login_fixture.h"
#include "tests/ui/screenshot_support.h"

namespace nightdial {
namespace {

using std::chrono::milliseconds;

// Drives a login that fails as unreachable, once per colour set, and takes a picture of the
// message it leaves. The test builds its own themed root around a navigator and borrows only the
// configuration from LoginFixture. TearDown destroys the window and pumps the main loop while the
// fakes still exist, then resets the skip-login state for the next run.
class LoginFailureShot : public testing::TestWithParam<bool> {
 protected:
  void TearDown() override {
    window.reset();
    test::pumpFor(milliseconds(50));
    SolidSkipLogin::resetForTests();
  }
  test::InstalledFakes fakes;
  test::ScopedFakeLoginBackend loginSide;
  std::unique_ptr<Gtk::Window> window;
};

TEST_P(LoginFailureShot, MessageSaysWhyWithTheScreensLook) {
  const bool dark = GetParam();
  SolidSkipLogin::resetForTests();
  fakes.prefs->setBool("hearthkit.skipLogin", false);
  fakes.prefs->setString("hearthkit_theme_mode", dark ? "dark" : "light");
  loginSide.backend->update([](test::FakeLoginBackend::State& s) {
    s.browserWebId.reset();
    s.diagnosis = NetworkStatus::unreachable;
  });
  // Shared because the root's builder holds its own copy of the pointer while the test keeps
  // asking for the top page.
  auto navigator = std::make_shared<Navigator>();
  window = std::make_unique<Gtk::Window>();
  window->set_title(dark ? "Login failure (dark)" : "Login failure (light)");
  window->set_default_size(1000, 800);
  window->add(*Gtk::manage(new SolidThemeApp(appTitle, appLightTheme(), [navigator] {
    auto* box = Gtk::manage(new Gtk::Box());
    box->pack_start(navigator->widget(), Gtk::PACK_EXPAND_WIDGET);
    navigator->push(SolidLogin::startPage(test::LoginFixture::appConfig()));
    return box;
  })));
  solidThemeNotifier().setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
  window->show_all();
  // Looked up anew at each use, since a failed login replaces the screen and a kept pointer would
  // go stale.
  auto login = [&] { return dynamic_cast<SolidLogin*>(navigator->top()); };
  ASSERT_TRUE(test::pumpUntil([&] { return login() && login()->panelShown(); }));
  login()->loginButton().clicked();
  Gtk::Widget* ok = nullptr;
  // The message alone is not enough: the picture also needs the panel back and the "Logging in..."
  // text gone.
  ASSERT_TRUE(test::pumpUntil([&] {
    ok = test::findNamed(*window, "OK");
    return ok && login() && login()->panelShown() && test::findNamed(*window, "Logging in...") == nullptr;
  }));
  test::pumpFor(milliseconds(600));
  int x = 0, y = 0;
  // Root-window coordinates, as the picture is cut from the screen: an origin of (100, 50) and a
  // size of 1000 by 800 reach to (1100, 850).
  window->get_window()->get_origin(x, y);
  EXPECT_TRUE(test::takeScreenshot(std::string("login-failure-") + (dark ? "dark" : "light") + ".png", x, y,
                                   window->get_allocated_width(), window->get_allocated_height()));
  // The action only dismisses the message.
  dynamic_cast<Gtk::Button*>(ok)->clicked();
  // findNamed skips unmapped widgets, so a hidden button counts as dismissed.
  EXPECT_TRUE(test::pumpUntil([&] { return test::findNamed(*window, "OK") == nullptr; }));
  EXPECT_TRUE(login() && login()->panelShown());
  navigator.reset();
}

// The parameter is `dark`, so false runs as ".../light" and true as ".../dark".
INSTANTIATE_TEST_SUITE_P(Themes, LoginFailureShot, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "dark" : "light"; });

}  // namespace
}  // namespace nightdial
