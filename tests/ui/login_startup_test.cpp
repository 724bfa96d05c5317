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
  // The login page the user asked for; a start that skips it shows the
  // child at once (below).
  fakes.prefs->setBool("hearthkit.skipLogin", false);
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
  // The child shows at once; the note comes once the restore has failed.
  ASSERT_TRUE(test::pumpUntil(
      [&] { return childOpen() && SolidLoginStatusNotifier::instance().secureStoreUnavailable(); }));
  EXPECT_FALSE(SolidLoginStatusNotifier::instance().isLoggedIn());
  EXPECT_TRUE(SolidLoginStatusNotifier::instance().secureStoreUnavailable());
}

TEST_F(LoginStartupTest, KeyringThatNeverAnswersOpensTheChildAfterOneTimeLimit) {
  setenv("NIGHTDIAL_KEYRING_TIMEOUT", "1", 1);
  rememberLogin("http://localhost:3000/alice/profile/card#me");
  loginSide.backend->update([](test::FakeLoginBackend::State& s) { s.keyringHangs = true; });
  start();
  const bool opened = test::pumpUntil(
      [&] { return childOpen() && SolidLoginStatusNotifier::instance().secureStoreUnavailable(); },
      std::chrono::seconds(8));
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
  // The child shows at once; the check ends behind it.
  ASSERT_TRUE(test::pumpUntil([&] { return !message().empty(); }));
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

TEST_F(LoginStartupTest, StoredLoginOpensTheChildAtOnceAndRestoresAndChecksBehindIt) {
  const std::string webId = "http://localhost:3000/alice/profile/card#me";
  rememberLogin(webId);
  loginSide.backend->update([](test::FakeLoginBackend::State& s) {
    s.restoreHangs = true;
    s.structureHangs = true;
    s.layout.folders = {"nightdial/", "nightdial/data/"};
  });
  start();
  // Decided before anything is drawn, as on a device that never logged in.
  ASSERT_TRUE(childOpen());
  Page* child = navigator.top();
  ASSERT_TRUE(test::pumpUntil([&] { return loginSide.backend->called("tryRestoreSession"); }));
  EXPECT_EQ(navigator.top(), child);
  EXPECT_FALSE(SolidLoginStatusNotifier::instance().isLoggedIn());
  loginSide.backend->update([](test::FakeLoginBackend::State& s) { s.restoreHangs = false; });
  ASSERT_TRUE(test::pumpUntil([&] { return loginSide.backend->called("initialStructureTest"); }));
  EXPECT_EQ(SolidLoginStatusNotifier::instance().webId(), webId);
  EXPECT_EQ(navigator.top(), child);
  // A complete Pod changes nothing the user sees, and gains its mark.
  loginSide.backend->update([](test::FakeLoginBackend::State& s) { s.structureHangs = false; });
  ASSERT_TRUE(test::pumpUntil([&] { return loginSide.backend->snapshot().podMarked; }));
  test::pumpFor(milliseconds(200));
  EXPECT_EQ(navigator.top(), child);
  EXPECT_EQ(navigator.depth(), 1u);
  EXPECT_EQ(SolidLoginStatusNotifier::instance().webId(), webId);
  EXPECT_EQ(message(), "");
  const auto calls = loginSide.backend->calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "initialStructureTest"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "silentLogout"), 0);
}

TEST_F(LoginStartupTest, OnTheLoginPageOnlyAMarkedPodOpensTheAppBeforeItsCheckAnswers) {
  const std::string webId = "http://localhost:3000/alice/profile/card#me";
  for (const bool marked : {true, false}) {
    SCOPED_TRACE(marked ? "marked" : "not marked");
    SolidSkipLogin::resetForTests();
    SolidLoginStatusNotifier::instance().resetForTests();
    rememberLogin(webId);
    fakes.prefs->setBool("hearthkit.skipLogin", false);
    loginSide.backend->update([&](test::FakeLoginBackend::State& s) {
      s.podMarked = marked;
      s.structureHangs = true;
      s.layout.folders = {"nightdial/", "nightdial/data/"};
      s.structure = PodStructure{!marked, marked ? std::vector<std::string>{"nightdial/data/"} : std::vector<std::string>{},
                                 {}, marked ? std::vector<std::string>{"data"} : std::vector<std::string>{}, {}};
      s.calls.clear();
    });
    navigator.replaceAll(SolidLogin::startPage(appConfig()));
    window->show_all();
    ASSERT_TRUE(test::pumpUntil([&] { return loginSide.backend->called("initialStructureTest"); }));
    test::pumpFor(milliseconds(100));
    EXPECT_EQ(childOpen(), marked) << "the app waited for the check, or did not";
    loginSide.backend->update([](test::FakeLoginBackend::State& s) { s.structureHangs = false; });
    if (marked) {
      // Found incomplete after all: logged out, with the message over the app.
      ASSERT_TRUE(test::pumpUntil([&] { return !message().empty(); }));
      EXPECT_EQ(message(), "Your Pod directory structure is not initialised or is incomplete. Please log in to "
                           "initialise your Pod.");
      EXPECT_TRUE(childOpen());
      EXPECT_FALSE(SolidLoginStatusNotifier::instance().isLoggedIn());
      EXPECT_FALSE(loginSide.backend->snapshot().podMarked);
      EXPECT_TRUE(loginSide.backend->called("silentLogout"));
    } else {
      ASSERT_TRUE(test::pumpUntil([&] { return childOpen(); }));
      EXPECT_TRUE(loginSide.backend->snapshot().podMarked) << "a complete Pod did not gain its mark";
      EXPECT_EQ(SolidLoginStatusNotifier::instance().webId(), webId);
    }
  }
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
