// The security key status: its refresh, update and reset rules, and the
// check the frame installs, which asks the login side only on a device
// that may hold a login.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/ui/security_key_fixture.h"

namespace nightdial {
namespace {

using test::SecurityKeyFixture;

/// A check whose answers the test gives.
struct HeldCheck {
  // An index names the same call in both lists: entry 0 belongs to the first time the check was
  // asked. Nothing is answered until the test calls an entry, so the notifier can be looked at in
  // the middle of a refresh.
  std::vector<std::function<void(bool)>> answers;
  std::vector<std::function<void(std::exception_ptr)>> failures;
  SecurityKeyNotifier::KeyCheck check() {
    // The closure keeps a pointer to this object, so the HeldCheck has to stay alive while the
    // notifier may still call it.
    return [this](std::function<void(bool)> answer, std::function<void(std::exception_ptr)> fail) {
      answers.push_back(std::move(answer));
      failures.push_back(std::move(fail));
    };
  }
};

class SecurityKeyStatusTest : public SecurityKeyFixture {
 protected:
  // One shared instance, so its state is not tied to this fixture's life. The tests that depend on
  // a starting value set it themselves.
  SecurityKeyNotifier& notifier = SecurityKeyNotifier::instance();
  int notifications = 0;
  // Declared after the counter it increments, so it is destroyed first and the callback cannot
  // outlive the counter.
  Subscription counting = notifier.listen([this] { ++notifications; });
};

TEST_F(SecurityKeyStatusTest, RefreshVerifiesAFoundKeyOnceMoreAndAnswersWhileRunning) {
  struct Case {
    const char* name;
    bool found;
    std::optional<bool> verified;  // the second check, when asked
    bool expected;
  };
  for (const Case& c : {Case{"no key", false, std::nullopt, false}, Case{"verified", true, true, true},
                        Case{"stale", true, false, false}}) {
    SCOPED_TRACE(c.name);
    HeldCheck held;
    notifier.setKeyCheck(held.check());
    // Starting from the opposite of the expected value makes the result visible as a change:
    // "verified" starts at false and must end at true.
    notifier.updateStatus(!c.expected);
    std::vector<bool> results;
    notifier.refreshStatus([&](bool value) { results.push_back(value); });
    EXPECT_TRUE(notifier.isRefreshing());
    // A refresh while one runs answers the current value at once.
    notifier.refreshStatus([&](bool value) { results.push_back(value); });
    ASSERT_EQ(results, std::vector<bool>{!c.expected});
    // Still one question: the second refresh did not start a check of its own.
    ASSERT_EQ(held.answers.size(), 1u);
    // A found key makes the notifier ask a second time within this call; a missing key ends the
    // refresh here.
    held.answers[0](c.found);
    ASSERT_EQ(held.answers.size(), c.verified ? 2u : 1u);
    if (c.verified) held.answers[1](*c.verified);
    // The first entry is the immediate reply to the second caller, the last is the outcome for the
    // first caller. For "stale" that is true, then false.
    EXPECT_EQ(results, (std::vector<bool>{!c.expected, c.expected}));
    EXPECT_EQ(notifier.hasKey(), c.expected);
    EXPECT_TRUE(notifier.hasChecked());
    EXPECT_FALSE(notifier.isRefreshing());
  }
}

TEST_F(SecurityKeyStatusTest, AFailedRefreshKeepsTheOldValueAndEndsTheRefresh) {
  HeldCheck held;
  notifier.setKeyCheck(held.check());
  notifier.updateStatus(true);
  std::optional<bool> result;
  notifier.refreshStatus([&](bool value) { result = value; });
  // The error does not reach the caller. The callback gets the value from before, true, and the
  // attempt still counts as a check.
  held.failures[0](std::make_exception_ptr(std::runtime_error("keyring locked")));
  EXPECT_EQ(result, std::optional<bool>(true));
  EXPECT_TRUE(notifier.hasKey());
  EXPECT_FALSE(notifier.isRefreshing());
  EXPECT_TRUE(notifier.hasChecked());
}

TEST_F(SecurityKeyStatusTest, UpdateNotifiesOnlyOnAChangeAndResetClearsEverything) {
  notifier.updateStatus(false);
  // The update above may or may not have been a change, so counting starts only once the value is
  // known to be false.
  notifications = 0;
  notifier.updateStatus(false);
  EXPECT_EQ(notifications, 0);
  notifier.updateStatus(true);
  EXPECT_EQ(notifications, 1);
  EXPECT_TRUE(notifier.hasKey());
  HeldCheck held;
  notifier.setKeyCheck(held.check());
  notifier.refreshStatus();
  ASSERT_TRUE(notifier.isRefreshing());
  notifier.reset();
  EXPECT_FALSE(notifier.hasKey());
  EXPECT_FALSE(notifier.isRefreshing());
  // The count stood at 1 after the update to true; starting the refresh and resetting it add two
  // more.
  EXPECT_EQ(notifications, 3);
}

TEST_F(SecurityKeyStatusTest, TheFramesCheckLeavesTheLoginSideAloneOnADeviceThatNeverLoggedIn) {
  // The fake login side holds a matching key, so a false result below cannot come from a missing
  // one.
  loginSide.backend->update([](test::FakeLoginBackend::State& s) {
    s.podKey = test::podKey;
    s.storedKey = test::podKey;
  });
  std::optional<bool> result;
  notifier.refreshStatus([&](bool value) { result = value; });
  ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
  EXPECT_FALSE(*result);
  // Leaves time for a late load to show up before the count is read.
  test::pumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(loginSide.loadCount(), 0);
}

TEST_F(SecurityKeyStatusTest, TheFramesCheckAsksTheLoginSideWhereALoginMayBeHeld) {
  struct Case {
    const char* name;
    std::optional<std::string> stored;
    bool expected;
  };
  for (const Case& c : {Case{"stored key verifies", std::string(test::podKey), true},
                        Case{"stored key is stale", std::string("old key"), false},
                        Case{"nothing stored", std::nullopt, false}}) {
    SCOPED_TRACE(c.name);
    podWithKeys(c.stored);
    loginSide.backend->update([](test::FakeLoginBackend::State& s) { s.keyHeld = false; });
    std::optional<bool> result;
    notifier.refreshStatus([&](bool value) { result = value; });
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, c.expected);
    EXPECT_EQ(notifier.hasKey(), c.expected);
    // A stale key is gone from the device.
    if (!c.expected) {
      // For the stale case this proves a removal, since "old key" was there before the refresh.
      EXPECT_EQ(loginSide.backend->snapshot().storedKey, std::nullopt);
    }
  }
  // At least one call for each of the three cases; a found key is checked again, so the exact
  // number is left open.
  EXPECT_GE(callCount("hasSecurityKey"), 3);
}

}  // namespace
}  // namespace nightdial
