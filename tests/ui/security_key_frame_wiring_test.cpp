// Where the frame touches the security key status: the scaffold refreshes
// it once its first frame is drawn (only on a device that may hold a
// login), and a logout resets it.
#include <gtest/gtest.h>

#include "pod/key_status/security_key_notifier.h"
#include "tests/ui/frame/login_state_fixture.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;
using test::LoginStateTest;

class SecurityKeyWiringTest : public LoginStateTest {
 protected:
  SecurityKeyWiringTest() {
    SecurityKeyNotifier::instance().reset();
    SecurityKeyNotifier::instance().setKeyCheck(
        [this](std::function<void(bool)> answer, std::function<void(std::exception_ptr)>) {
          ++checks;
          answer(keyHeld);
        });
  }
  ~SecurityKeyWiringTest() override {
    SecurityKeyNotifier::instance().setKeyCheck({});
    SecurityKeyNotifier::instance().reset();
  }

  int checks = 0;
  bool keyHeld = true;
};

TEST_F(SecurityKeyWiringTest, TheScaffoldRefreshesTheKeyStatusAfterItsFirstFrameWhereALoginMayBeHeld) {
  storedLoginHere();
  auto& scaffold = openInNavigator(900);
  ASSERT_TRUE(checked(scaffold));
  // Found, then verified: two checks, once.
  ASSERT_TRUE(test::pumpUntil([&] { return SecurityKeyNotifier::instance().hasKey(); }));
  EXPECT_EQ(checks, 2);
  scaffold.queue_draw();
  test::pumpFor(100ms);
  EXPECT_EQ(checks, 2);
}

TEST_F(SecurityKeyWiringTest, ADeviceThatNeverLoggedInIsNotAsked) {
  auto& scaffold = openInNavigator(900);
  ASSERT_TRUE(checked(scaffold));
  test::pumpFor(100ms);
  EXPECT_EQ(checks, 0);
  EXPECT_FALSE(SecurityKeyNotifier::instance().hasKey());
}

TEST_F(SecurityKeyWiringTest, LogoutResetsTheKeyStatus) {
  storedLoginHere();
  backend->logIn("https://pods.example.org/alice/profile/card#me");
  auto& scaffold = openInNavigator(900);
  ASSERT_TRUE(checked(scaffold));
  ASSERT_TRUE(test::pumpUntil([&] { return SecurityKeyNotifier::instance().hasKey(); }));
  SolidAuthHandler::instance().handleLogout(scaffold);
  auto* dialog = LogoutDialog::current();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(test::pumpUntil([&] { return !dialog->loading(); }));
  dialog->okButton()->clicked();
  ASSERT_TRUE(test::pumpUntil([&] { return onLoginPage(); }));
  EXPECT_FALSE(SecurityKeyNotifier::instance().hasKey());
}

}  // namespace
}  // namespace nightdial
