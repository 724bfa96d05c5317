// The start-up skip choice, "Stay signed in" and the lowering of the app
// window while the browser is in use.
#include <gtest/gtest.h>

#include <memory>

#include "frame/services/login/solid_login_auth_handler.h"
#include "frame/services/login/solid_login_browser_focus.h"
#include "frame/services/login/solid_skip_login.h"
#include "platform/fake/fake_clock.h"
#include "tests/support/fake_services.h"

namespace nightdial {
namespace {

using std::chrono::milliseconds;

// Runs the static login helpers against fake services and reads the results from the fake
// preferences, timers and window manager. The helpers keep their state between calls, so both
// fixtures put it back around each test: one resets the skip decision, the other cancels waiting
// attempts and removes its timer source. Time does not pass by itself here; a test fires each
// timer by hand and then looks at the window manager.
class SkipLoginTest : public testing::Test {
 protected:
  void SetUp() override { SolidSkipLogin::resetForTests(); }
  void TearDown() override { SolidSkipLogin::resetForTests(); }
  test::InstalledFakes fakes;
};

TEST_F(SkipLoginTest, OnlyTheFirstCallOfARunDecides) {
  EXPECT_TRUE(SolidSkipLogin::atStartup(true, true));
  EXPECT_TRUE(SolidSkipLogin::featureActive());
  EXPECT_FALSE(SolidSkipLogin::atStartup(true, true)) << "a second login screen never skips";
}

TEST_F(SkipLoginTest, StoredChoiceWinsAndIsKeptOnlyWhenItDiffersFromTheDefault) {
  // The stored false beats a start-up call in which both arguments are true.
  fakes.prefs->setBool(SolidSkipLogin::key, false);
  EXPECT_FALSE(SolidSkipLogin::atStartup(true, true));
  SolidSkipLogin::setSkipping(true);  // back to the default: nothing stored
  EXPECT_FALSE(fakes.prefs->contains(SolidSkipLogin::key));
  SolidSkipLogin::setSkipping(false);
  EXPECT_EQ(fakes.prefs->getBool(SolidSkipLogin::key), false);
}

TEST_F(SkipLoginTest, FeatureStaysOffWithoutContinueAndWithoutDefault) {
  fakes.prefs->setBool(SolidSkipLogin::key, true);
  // The stored true alone is not enough: with both arguments false nothing is skipped and the
  // feature stays off.
  EXPECT_FALSE(SolidSkipLogin::atStartup(false, false));
  EXPECT_FALSE(SolidSkipLogin::featureActive());
}

TEST_F(SkipLoginTest, StaySignedInDefaultsToTrueAndIsStored) {
  EXPECT_TRUE(SolidLoginAuthHandler::getStaySignedIn());
  SolidLoginAuthHandler::setStaySignedIn(false);
  EXPECT_FALSE(SolidLoginAuthHandler::getStaySignedIn());
  EXPECT_EQ(fakes.prefs->getBool(SolidLoginAuthHandler::staySignedInKey), false);
}

TEST_F(SkipLoginTest, LastWebIdIsTrimmedAndNeverEmpty) {
  // Only blanks, so nothing is left after trimming and the key is not written at all.
  SolidLoginAuthHandler::setLastWebId("  ");
  EXPECT_FALSE(fakes.prefs->contains(SolidLoginAuthHandler::lastWebIdKey));
  SolidLoginAuthHandler::setLastWebId(" https://pod.example/me/profile/card#me\n");
  EXPECT_EQ(fakes.prefs->getString(SolidLoginAuthHandler::lastWebIdKey), "https://pod.example/me/profile/card#me");
}

class BrowserFocusTest : public testing::Test {
 protected:
  void SetUp() override { setTimers(timerSource); }
  void TearDown() override {
    // Attempts are held statically and would carry over into the next test, so they go first,
    // while the fake timers are still installed.
    SolidLoginBrowserFocus::cancelPending();
    setTimers(nullptr);
  }
  test::InstalledFakes fakes;
  std::shared_ptr<FakeTimerSource> timerSource = std::make_shared<FakeTimerSource>();
};

TEST_F(BrowserFocusTest, ThreeAttemptsClearKeepAboveAndARestartCancelsTheOld) {
  fakes.windowManager->setAlwaysOnTop(true);
  SolidLoginBrowserFocus::start();
  SolidLoginBrowserFocus::start();  // the first three are dropped
  EXPECT_EQ(SolidLoginBrowserFocus::pendingAttempts(), 3);
  // All three timers wait at once, so each delay counts from start() and not from the attempt
  // before it.
  const auto pending = timerSource->pending();
  ASSERT_EQ(pending.size(), 3u);
  EXPECT_EQ(pending[0].delay, milliseconds(600));
  EXPECT_EQ(pending[1].delay, milliseconds(1800));
  EXPECT_EQ(pending[2].delay, milliseconds(4000));

  ASSERT_TRUE(timerSource->fireNext());
  EXPECT_FALSE(fakes.windowManager->onTop);
  // Set again meanwhile (by the desktop clock, say): the next attempt
  // lowers it once more.
  fakes.windowManager->setAlwaysOnTop(true);
  ASSERT_TRUE(timerSource->fireNext());
  EXPECT_FALSE(fakes.windowManager->onTop);
  SolidLoginBrowserFocus::cancelPending();
  EXPECT_EQ(SolidLoginBrowserFocus::pendingAttempts(), 0);
}

TEST_F(BrowserFocusTest, AWindowNotKeptAboveIsLeftAlone) {
  SolidLoginBrowserFocus::start();
  // Forget what start() itself may have called, so that only calls made by the attempts count.
  fakes.windowManager->calls.clear();
  // fireNext() answers false once no timer is left, which ends the loop after the last attempt.
  while (timerSource->fireNext()) {
  }
  EXPECT_TRUE(fakes.windowManager->calls.empty());
}

}  // namespace
}  // namespace nightdial
