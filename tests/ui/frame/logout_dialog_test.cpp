// The logout dialog: its question, Cancel and Escape, and OK when the
// logout succeeds and when it fails.
#include <gtest/gtest.h>

#include "frame/views/login/logout_dialog.h"
#include "tests/ui/frame/login_state_fixture.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;
using test::LoginStateTest;

// The question is built from two pieces of this address: the host pods.example.org and the first
// path segment, alice.
constexpr const char* aliceWebId = "https://pods.example.org/alice/profile/card#me";

// The question names a user and host only when the WebID's path holds a name. The second address
// is a host with no path, so it falls back to the wording with the app's name, as do a missing
// WebID and text that is no address.
TEST(LogoutDialogText, QuestionForTheWebId) {
  EXPECT_EQ(LogoutDialog::questionFor(std::string(aliceWebId), "nightdial"), "Logout alice from pods.example.org?");
  EXPECT_EQ(LogoutDialog::questionFor(std::string("https://alice.example.org"), "nightdial"),
            "Logout from the remote Solid Server for Nightdial?");
  // The app name's first letter is raised even when it is not ASCII: é becomes É, which takes more
  // than changing a single byte in UTF-8.
  EXPECT_EQ(LogoutDialog::questionFor(std::nullopt, "éclair"), "Logout from the remote Solid Server for Éclair?");
  // An empty app name must be survived too; the sentence then just has nothing before its question
  // mark.
  EXPECT_EQ(LogoutDialog::questionFor(std::string("not a web id"), ""), "Logout from the remote Solid Server for ?");
}

class LogoutDialogTest : public LoginStateTest {
 protected:
  /// The dialog for a held login, loaded.
  LogoutDialog& openDialog() {
    storedLoginHere();
    backend->logIn(aliceWebId);
    scaffold = &openInNavigator(900);
    EXPECT_TRUE(checked(*scaffold));
    // While the backend is held it gives no answer, so the dialog stays in its loading state long
    // enough to be looked at. release() below lets it finish.
    backend->hold();
    SolidAuthHandler::instance().handleLogout(*scaffold);
    auto* dialog = LogoutDialog::current();
    EXPECT_NE(dialog, nullptr);
    test::pumpUntil([&] { return dialog->get_mapped(); });
    // A spinner while the WebID loads.
    EXPECT_TRUE(dialog->loading());
    EXPECT_FALSE(dialog->okButton()->is_sensitive());
    backend->release();
    EXPECT_TRUE(test::pumpUntil([&] { return !dialog->loading(); }));
    return *dialog;
  }

  SolidScaffold* scaffold = nullptr;
};

TEST_F(LogoutDialogTest, CancelAndEscapeKeepTheLogin) {
  auto& dialog = openDialog();
  EXPECT_EQ(dialog.get_title(), "Confirm");
  EXPECT_EQ(dialog.question(), "Logout alice from pods.example.org?");
  EXPECT_EQ(dialog.okButton()->get_label(), "OK");
  EXPECT_EQ(dialog.cancelButton()->get_label(), "Cancel");
  dialog.cancelButton()->clicked();
  // The first dialog must be gone before openDialog runs again, because openDialog picks up its
  // dialog from current().
  ASSERT_TRUE(test::pumpUntil([] { return LogoutDialog::current() == nullptr; }));
  EXPECT_EQ(backend->logoutCalls, 0);

  auto& again = openDialog();
  test::pumpUntil([&] { return again.is_active(); }, 1000ms);
  test::pressKey(again, GDK_KEY_Escape);
  ASSERT_TRUE(test::pumpUntil([] { return LogoutDialog::current() == nullptr; }));
  EXPECT_EQ(backend->logoutCalls, 0);
  EXPECT_TRUE(SolidLoginStatusNotifier::instance().isLoggedIn());
  EXPECT_FALSE(onLoginPage());
}

TEST_F(LogoutDialogTest, OkLogsOutAndLeavesOnlyTheLoginPage) {
  auto& dialog = openDialog();
  ASSERT_TRUE(SolidLoginStatusNotifier::instance().isLoggedIn());
  dialog.okButton()->clicked();
  // The login page is the last visible result of a logout, so it is waited for before the call
  // count, the depth and the login status are read.
  ASSERT_TRUE(test::pumpUntil([&] { return onLoginPage(); }));
  EXPECT_EQ(backend->logoutCalls, 1);
  EXPECT_EQ(navigator->depth(), 1u);
  EXPECT_FALSE(SolidLoginStatusNotifier::instance().isLoggedIn());
  // An alert that should not appear cannot be waited for, so a late one gets 30 ms to show itself
  // before the checks for null.
  test::pumpFor(30ms);
  EXPECT_EQ(LogoutDialog::current(), nullptr);
  EXPECT_EQ(LogoutDialog::failureAlert(), nullptr);
}

TEST_F(LogoutDialogTest, AFailedLogoutSaysSoAndKeepsTheLogin) {
  // A backend that answers false and one that throws must look the same to the user: same alert,
  // login kept.
  for (bool throws : {false, true}) {
    SCOPED_TRACE(throws ? "throws" : "answers false");
    auto& dialog = openDialog();
    // Set only once the dialog has loaded, so the failure touches the logout and nothing that
    // openDialog does.
    backend->logoutSucceeds = false;
    backend->logoutError = throws ? "network down" : "";
    dialog.okButton()->clicked();
    ASSERT_TRUE(test::pumpUntil([] { return LogoutDialog::failureAlert() != nullptr; }));
    // The confirmation closes as the alert opens; on a busy machine that
    // takes more than a fixed few milliseconds.
    EXPECT_TRUE(test::pumpUntil([] { return LogoutDialog::current() == nullptr; }));
    auto* alert = LogoutDialog::failureAlert();
    EXPECT_EQ(alert->property_text().get_value(), "Logging out failed");
    EXPECT_EQ(alert->property_secondary_text().get_value(),
              "Unable to logging out the Nightdial, please try again later");
    auto* dismiss = dynamic_cast<Gtk::Button*>(alert->get_widget_for_response(Gtk::RESPONSE_CLOSE));
    ASSERT_NE(dismiss, nullptr);
    EXPECT_EQ(dismiss->get_label(), "Dismiss");
    EXPECT_TRUE(SolidLoginStatusNotifier::instance().isLoggedIn());
    EXPECT_FALSE(onLoginPage());
    dismiss->clicked();
    ASSERT_TRUE(test::pumpUntil([] { return LogoutDialog::failureAlert() == nullptr; }));
    // Drops this round's navigator and window, and below them the failure settings, so the second
    // round starts afresh.
    navigator.reset();
    navigatorWindow.reset();
    backend->logoutSucceeds = true;
    backend->logoutError.clear();
  }
}

}  // namespace
}  // namespace nightdial
