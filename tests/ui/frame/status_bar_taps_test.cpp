// Pressing the status bar's elements from the keyboard and the pointer: the
// login state logs in or asks to log out and reads the login state again
// half a second later; the server opens in the browser.
#include <gtest/gtest.h>

#include "frame/views/markdown_tooltip.h"
#include "frame/views/status_bar/solid_dynamic_login_status.h"
#include "frame/views/status_bar/solid_status_bar.h"
#include "tests/ui/frame/login_state_fixture.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;
using test::LoginStateTest;

constexpr const char* aliceWebId = "https://pods.example.org/alice/profile/card#me";

/// Moves the keyboard focus with Tab until `target` has it.
bool tabTo(Gtk::Window& window, Gtk::Widget& target) {
  for (int i = 0; i < 40 && !target.has_focus(); ++i) {
    test::pressKey(window, GDK_KEY_Tab);
    test::pumpFor(10ms);
  }
  return target.has_focus();
}

TEST_F(LoginStateTest, EnterOnNotLoggedInOpensTheLoginPage) {
  auto& scaffold = openInNavigator(900);
  ASSERT_TRUE(checked(scaffold));
  auto& login = scaffold.statusBar().bar()->loginButton();
  ASSERT_TRUE(tabTo(*navigatorWindow, login)) << "Tab never reached the login state";
  test::pressKey(*navigatorWindow, GDK_KEY_Return);
  ASSERT_TRUE(test::pumpUntil([&] { return onLoginPage(); }));
  EXPECT_EQ(navigator->depth(), 1u);
  EXPECT_EQ(loginPagesBuilt, 1);
}

TEST_F(LoginStateTest, SpaceOnLoggedInAsksToLogOutAndReadsTheStateAgainLater) {
  storedLoginHere();
  backend->logIn(aliceWebId);
  auto& scaffold = openInNavigator(900);
  ASSERT_TRUE(checked(scaffold));
  ASSERT_EQ(scaffold.statusBar().bar()->loginLabel().get_text(), "Logged In");
  // The first frame's refresh has run too.
  test::pumpFor(200ms);
  const int readsBefore = backend->reads();

  auto& login = scaffold.statusBar().bar()->loginButton();
  ASSERT_TRUE(tabTo(*navigatorWindow, login));
  test::pressKey(*navigatorWindow, GDK_KEY_space);
  ASSERT_TRUE(test::pumpUntil([] { return LogoutDialog::current() != nullptr; }));
  EXPECT_FALSE(onLoginPage());
  // Not read again at once, but half a second later.
  test::pumpFor(300ms);
  EXPECT_EQ(backend->reads(), readsBefore + 1) << "the logout dialog reads the WebID once";
  ASSERT_TRUE(test::pumpUntil([&] { return backend->reads() >= readsBefore + 2; }, 1500ms));
}

TEST_F(LoginStateTest, TheAppsOwnTapReplacesTheLogoutDialog) {
  storedLoginHere();
  backend->logIn(aliceWebId);
  int taps = 0;
  SolidStatusBarConfig config;
  config.loginStatus.onTap = [&](Gtk::Widget&) { ++taps; };
  auto& scaffold = openInNavigator(900, 480, config);
  ASSERT_TRUE(checked(scaffold));
  scaffold.statusBar().bar()->loginButton().clicked();
  test::pumpFor(50ms);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(LogoutDialog::current(), nullptr);
}

TEST_F(LoginStateTest, NoRefreshOnceTheBarIsGone) {
  auto& scaffold = openInNavigator(900);
  ASSERT_TRUE(checked(scaffold));
  storedLoginHere();
  scaffold.statusBar().bar()->loginButton().clicked();
  ASSERT_TRUE(onLoginPage());
  const int reads = backend->reads();
  test::pumpFor(800ms);
  EXPECT_EQ(backend->reads(), reads);
}

TEST_F(LoginStateTest, ServerPressOpensItsAddressWhenTheLauncherCan) {
  storedLoginHere();
  backend->logIn("https://pods.example.org:8443/alice/profile/card#me");
  auto& scaffold = openInNavigator(900);
  ASSERT_TRUE(checked(scaffold));
  auto* server = scaffold.statusBar().bar()->serverButton();
  ASSERT_NE(server, nullptr);
  ASSERT_TRUE(tabTo(*navigatorWindow, *server));
  test::pressKey(*navigatorWindow, GDK_KEY_Return);
  test::pumpFor(30ms);
  ASSERT_EQ(fakes.urlLauncher->launched.size(), 1u);
  EXPECT_EQ(fakes.urlLauncher->launched[0], "https://pods.example.org:8443");
  // An address the launcher cannot open is left alone.
  fakes.urlLauncher->schemes.clear();
  server->clicked();
  EXPECT_EQ(fakes.urlLauncher->launched.size(), 1u);
}

TEST_F(LoginStateTest, NotifierChangesRebuildTheBarAndTheLastAnswerWins) {
  storedLoginHere();
  backend->logIn(aliceWebId);
  backend->hold();
  auto& scaffold = openInNavigator(900);
  // A change while the first check still waits ends the waiting.
  SolidLoginStatusNotifier::instance().setWebId(std::string("https://other.example.org/bob/profile/card#me"));
  test::pumpFor(30ms);
  ASSERT_FALSE(scaffold.statusBar().checking());
  EXPECT_EQ(scaffold.statusBar().bar()->serverButton()->get_accessible()->get_name(), "other.example.org/bob");
  backend->release();
  // The first check and the first frame's refresh both answer alice.
  ASSERT_TRUE(test::pumpUntil([&] {
    return scaffold.statusBar().webId() == std::optional<std::string>(aliceWebId) &&
           SolidLoginStatusNotifier::instance().webId() == std::optional<std::string>(aliceWebId);
  }));
  test::pumpFor(100ms);
  SolidLoginStatusNotifier::instance().markLoggedOut();
  test::pumpFor(30ms);
  EXPECT_EQ(scaffold.statusBar().bar()->loginLabel().get_text(), "Not Logged In");
}

TEST_F(LoginStateTest, TheSameAnswerAgainKeepsTheBarAndAChangeRebuildsIt) {
  storedLoginHere();
  backend->logIn(aliceWebId);
  auto& scaffold = openInNavigator(900);
  ASSERT_TRUE(checked(scaffold));
  ASSERT_TRUE(test::pumpUntil(
      [] { return SolidLoginStatusNotifier::instance().webId() == std::optional<std::string>(aliceWebId); }));
  test::pumpFor(100ms);
  auto& status = scaffold.statusBar();
  ASSERT_EQ(status.bar()->loginLabel().get_text(), "Logged In");
  // A bar made anew does not carry the mark.
  const auto marked = [&] { return status.bar()->get_name() == "the bar shown"; };
  status.bar()->set_name("the bar shown");

  // The same login state and the same look: the bar stays as it is.
  SolidLoginStatusNotifier::instance().setWebId(std::string(aliceWebId));
  status.setConfig(SolidStatusBarConfig{});
  test::pumpFor(30ms);
  EXPECT_TRUE(marked()) << "the bar was made again for an answer it already showed";

  // Another look, then another login state: each makes the bar anew.
  SolidStatusBarConfig taller;
  taller.wideHeight = 48;
  status.setConfig(taller);
  test::pumpFor(30ms);
  EXPECT_FALSE(marked());
  status.bar()->set_name("the bar shown");
  SolidLoginStatusNotifier::instance().markLoggedOut();
  test::pumpFor(30ms);
  EXPECT_FALSE(marked());
  EXPECT_EQ(status.bar()->loginLabel().get_text(), "Not Logged In");
}

TEST_F(LoginStateTest, AnUnreadableKeyringIsNamedInTheBarAndRetryFromTheKeyboardReadsItAgain) {
  storedLoginHere();
  backend->failure = "KeyringLocked: secure store read of \"_gatekeep_data\" failed: the keyring is locked";
  backend->failureFromKeyring = true;
  auto& scaffold = openInNavigator(900);
  ASSERT_TRUE(checked(scaffold));
  auto bar = [&] { return scaffold.statusBar().bar(); };
  ASSERT_TRUE(test::pumpUntil([&] { return bar() && bar()->noticeLabel() != nullptr; }));
  EXPECT_EQ(bar()->noticeLabel()->get_text(),
            "Cannot access secure storage. If your system keyring is locked, please unlock it and try again.");
  EXPECT_EQ(bar()->loginLabel().get_text(), "Not Logged In");
  ASSERT_NE(bar()->retryButton(), nullptr);
  EXPECT_EQ(bar()->retryButton()->get_accessible()->get_name(), "Retry");

  // Still locked: the notice stays, and the keyring was asked again.
  const int reads = backend->reads();
  ASSERT_TRUE(tabTo(*navigatorWindow, *bar()->retryButton())) << "Tab never reached Retry";
  test::pressKey(*navigatorWindow, GDK_KEY_Return);
  ASSERT_TRUE(test::pumpUntil([&] {
    return backend->reads() > reads && !SolidLoginStatusNotifier::instance().retryingSecureStore();
  }));
  test::pumpFor(50ms);
  ASSERT_NE(bar()->noticeLabel(), nullptr);
  EXPECT_TRUE(SolidLoginStatusNotifier::instance().secureStoreUnavailable());

  // Readable again: the notice goes.
  backend->failure.clear();
  ASSERT_NE(bar()->retryButton(), nullptr);
  bar()->retryButton()->clicked();
  ASSERT_TRUE(test::pumpUntil([&] { return bar() && bar()->noticeLabel() == nullptr; }));
  EXPECT_FALSE(SolidLoginStatusNotifier::instance().secureStoreUnavailable());
  EXPECT_EQ(bar()->loginLabel().get_text(), "Not Logged In");
}

}  // namespace
}  // namespace nightdial
