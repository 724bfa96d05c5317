// The login screen's start-up: skipped at once on a device that never
// logged in, a restore behind the progress indicator, a screen that shows
// its panel, and a second screen in the run that never skips.
#include <gtest/gtest.h>

#include <algorithm>

#include "frame/services/login/login_backend_access.h"
#include "frame/services/login/solid_login_auth_handler.h"
#include "frame/views/login/pod_button.h"
#include "tests/ui/login_fixture.h"

namespace nightdial {
namespace {

using std::chrono::milliseconds;

class LoginStartupTest : public test::LoginFixture {};

TEST_F(LoginStartupTest, FirstStartOpensTheChildBeforeAnythingIsDrawnWithoutTheLoginSide) {
  start();
  // Decided synchronously: no turn of the main loop has run.
  EXPECT_TRUE(childOpen());
  EXPECT_EQ(navigator.depth(), 1u);
  test::pumpFor(milliseconds(300));
  EXPECT_EQ(loginSide.loadCount(), 0) << "the login side was loaded";
  EXPECT_TRUE(loginSide.backend->calls().empty());
}

TEST_F(LoginStartupTest, StoredLoginShowsProgressWhileItIsRestoredThenOpensTheChild) {
  rememberLogin("http://localhost:3000/alice/profile/card#me");
  loginSide.backend->update([](test::FakeLoginBackend::State& s) { s.restoreHangs = true; });
  start();
  ASSERT_NE(login(), nullptr);
  ASSERT_TRUE(test::pumpUntil([&] { return login()->autoLoginInProgress(); }));
  EXPECT_FALSE(login()->panelShown());
  EXPECT_TRUE(login()->progress().get_mapped());
  loginSide.backend->update([](test::FakeLoginBackend::State& s) { s.restoreHangs = false; });
  ASSERT_TRUE(test::pumpUntil([&] { return childOpen(); }));
  EXPECT_EQ(SolidLoginStatusNotifier::instance().webId(), "http://localhost:3000/alice/profile/card#me");
}

TEST_F(LoginStartupTest, RestoreThatDoesNotAnswerInTimeCountsAsNoSession) {
  setenv("NIGHTDIAL_KEYRING_TIMEOUT", "1", 1);
  rememberLogin("http://localhost:3000/alice/profile/card#me");
  fakes.prefs->setBool("hearthkit.skipLogin", false);  // the user wants the login page
  loginSide.backend->update([](test::FakeLoginBackend::State& s) { s.restoreHangs = true; });
  start();
  EXPECT_TRUE(waitForPanel());
  EXPECT_FALSE(childOpen());
  unsetenv("NIGHTDIAL_KEYRING_TIMEOUT");
}

TEST_F(LoginStartupTest, LockedKeyringOpensTheChildAsAGuestAndNotesWhy) {
  rememberLogin("http://localhost:3000/alice/profile/card#me");
  loginSide.backend->update([](test::FakeLoginBackend::State& s) {
    s.keyringError = "KeyringLocked: secure store read of \"_gatekeep_data\" failed: locked";
    s.valid = false;  // a locked keyring gives no login to restore
  });
  start();
  ASSERT_TRUE(test::pumpUntil([&] { return childOpen(); }));
  EXPECT_FALSE(SolidLoginStatusNotifier::instance().isLoggedIn());
  EXPECT_TRUE(SolidLoginStatusNotifier::instance().secureStoreUnavailable());
}

TEST_F(LoginStartupTest, KeyringThatNeverAnswersOpensTheChildAfterOneTimeLimit) {
  setenv("NIGHTDIAL_KEYRING_TIMEOUT", "1", 1);
  rememberLogin("http://localhost:3000/alice/profile/card#me");
  loginSide.backend->update([](test::FakeLoginBackend::State& s) { s.keyringHangs = true; });
  start();
  const bool opened = test::pumpUntil([&] { return childOpen(); }, std::chrono::seconds(8));
  unsetenv("NIGHTDIAL_KEYRING_TIMEOUT");
  ASSERT_TRUE(opened) << "the keyring kept the child from opening";
  EXPECT_TRUE(SolidLoginStatusNotifier::instance().secureStoreUnavailable());
  // Continue did not wait for the keyring a second time.
  const auto calls = loginSide.backend->calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "isUserLoggedIn"), 0);
  loginSide.backend->update([](test::FakeLoginBackend::State& s) { s.keyringHangs = false; });
}

TEST_F(LoginStartupTest, RememberedLoginWithAnIncompletePodLogsOutOnceAndOpensTheChild) {
  rememberLogin("http://localhost:3000/alice/profile/card#me");
  loginSide.backend->update([](test::FakeLoginBackend::State& s) {
    s.layout.folders = {"nightdial/", "nightdial/data/"};
    s.structure = PodStructure{false, {"nightdial/data/"}, {}, {"data"}, {}};
    s.podMarked = true;
  });
  start();
  ASSERT_TRUE(test::pumpUntil([&] { return childOpen(); }));
  test::pumpFor(milliseconds(200));
  const auto state = loginSide.backend->snapshot();
  EXPECT_EQ(std::count(state.calls.begin(), state.calls.end(), "initialStructureTest"), 1);
  EXPECT_EQ(std::count(state.calls.begin(), state.calls.end(), "silentLogout"), 1);
  EXPECT_FALSE(state.podMarked) << "the Pod-initialised mark survived";
  EXPECT_FALSE(state.storedWebId);
  EXPECT_FALSE(SolidLoginStatusNotifier::instance().isLoggedIn());
  EXPECT_EQ(message(),
            "Your Pod directory structure is not initialised or is incomplete. Please log in to initialise your Pod.");
}

TEST_F(LoginStartupTest, ASessionRestoredWithoutTheBrowserIsRememberedForTheNextStart) {
  // The preferences were reset, so the start was a guest's; the login page
  // (as the status bar's tap opens it) then finds the stored login.
  const std::string webId = "http://localhost:3000/alice/profile/card#me";
  loginSide.backend->update([&](test::FakeLoginBackend::State& s) {
    s.storedWebId = webId;
    s.valid = true;
  });
  bool loaded = false;
  withLoginBackend<bool>([](LoginBackend&) { return true; }, [&](bool) { loaded = true; }, {}, {});
  ASSERT_TRUE(test::pumpUntil([&] { return loaded; }));
  ASSERT_FALSE(fakes.prefs->getString("hearthkit_last_webid"));
  navigator.push(std::make_unique<SolidLogin>(appConfig()));
  window->show_all();
  ASSERT_TRUE(test::pumpUntil([&] { return childOpen(); }));
  EXPECT_FALSE(loginSide.backend->called("browser:http://localhost:3000"));
  EXPECT_EQ(fakes.prefs->getString("hearthkit_last_webid"), webId);
}

TEST_F(LoginStartupTest, ChosenLoginPageShowsThePanelAndASecondScreenNeverSkips) {
  fakes.prefs->setBool("hearthkit.skipLogin", false);
  start();
  ASSERT_TRUE(waitForPanel());
  EXPECT_FALSE(login()->skippingLogin());
  // The stored choice changes back to skipping; a later login screen of the
  // same run (after a logout) still shows its panel.
  fakes.prefs->remove("hearthkit.skipLogin");
  navigator.replaceAll(std::make_unique<SolidLogin>(appConfig()));
  EXPECT_TRUE(waitForPanel());
  test::pumpFor(milliseconds(200));
  EXPECT_FALSE(childOpen());
}

TEST_F(LoginStartupTest, UntickedStaySignedInDeletesTheLoginAtTheNextStart) {
  rememberLogin("http://localhost:3000/alice/profile/card#me");
  fakes.prefs->setBool(SolidLoginAuthHandler::staySignedInKey, false);
  fakes.prefs->setBool(SolidLoginAuthHandler::clearSessionKey, true);
  fakes.prefs->setBool("hearthkit.skipLogin", false);
  SolidLoginStatusNotifier::instance().setWebId("http://localhost:3000/alice/profile/card#me");
  start();
  ASSERT_TRUE(waitForPanel());
  EXPECT_TRUE(loginSide.backend->called("deleteLogIn"));
  EXPECT_FALSE(loginSide.backend->called("tryRestoreSession"));
  EXPECT_FALSE(fakes.prefs->contains(SolidLoginAuthHandler::clearSessionKey));
  EXPECT_FALSE(SolidLoginStatusNotifier::instance().isLoggedIn());
  EXPECT_FALSE(login()->staySignedInBox().get_active());
}

TEST_F(LoginStartupTest, CloseButtonOnlyWithContinueHiddenAndTheSkipFeatureOn) {
  auto hidden = appConfig();
  hidden.continueButtonStyle.visible = false;
  fakes.prefs->setBool("hearthkit.skipLogin", false);
  start(hidden);
  ASSERT_TRUE(waitForPanel());
  ASSERT_NE(login()->closeButton(), nullptr);
  EXPECT_TRUE(login()->closeButton()->get_mapped());
  EXPECT_EQ(login()->continueButton(), nullptr);
  login()->closeButton()->clicked();
  EXPECT_TRUE(test::pumpUntil([&] { return childOpen(); }));

  // Continue shown: no close button.
  navigator.replaceAll(std::make_unique<SolidLogin>(appConfig()));
  ASSERT_TRUE(waitForPanel());
  EXPECT_EQ(login()->closeButton(), nullptr);
}

}  // namespace
}  // namespace nightdial
