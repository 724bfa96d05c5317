// The security key prompt over a page of a real window, against the fake
// login side: when it asks, what a right, a wrong or no key does, Cancel,
// the Pod without keys, the busy state and the key status it leaves.
#include <gtest/gtest.h>

#include "tests/ui/security_key_fixture.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;
using test::SecurityKeyFixture;

// Tests start the prompt and follow it through `answer`, which stays empty while the prompt is
// open and then says whether a key is held.
class SecurityKeyPromptTest : public SecurityKeyFixture {
 protected:
  /// The card for a Pod with keys and a device without one.
  void openCard() {
    // Called without a stored key, so the Pod has a key and the device does not, which is the case
    // that needs the card.
    podWithKeys();
    runPrompt();
    ASSERT_TRUE(waitForCard());
    ASSERT_NE(keyEntry(), nullptr);
  }
};

// With the key stored on the device the prompt answers true by itself. It does not even ask for
// the state of the Pod's key files, hence the count of 0.
TEST_F(SecurityKeyPromptTest, AKeyHeldAlreadyNeedsNoCard) {
  podWithKeys(std::string(test::podKey));
  runPrompt();
  ASSERT_TRUE(test::pumpUntil([&] { return answer.has_value(); }));
  EXPECT_TRUE(*answer);
  EXPECT_EQ(card(), nullptr);
  EXPECT_TRUE(SecurityKeyNotifier::instance().hasKey());
  EXPECT_EQ(callCount("keyFileStatus"), 0);
}

TEST_F(SecurityKeyPromptTest, TheCardAsksForTheKeyOfTheLoggedInUser) {
  openCard();
  auto& header = card()->header();
  EXPECT_EQ(header.titleLabel().get_text(), "Security Key");
  EXPECT_EQ(header.webIdLabel().get_text(), test::aliceWebId);
  EXPECT_EQ(header.messageLabel().get_text(),
            "Please enter the security key you previously provided for securing your data.");
  // The key is a secret field: its text is hidden, and it has a toggle to show it.
  EXPECT_FALSE(keyEntry()->get_visibility());
  EXPECT_NE(button("Show Security Key"), nullptr);
  EXPECT_NE(button("Cancel"), nullptr);
  // An untouched form is already invalid, so there is nothing to submit yet.
  EXPECT_FALSE(button("Submit")->is_sensitive());
  EXPECT_FALSE(answer.has_value());
}

TEST_F(SecurityKeyPromptTest, AnEmptyKeyKeepsSubmitDisabledAndSaysSoOnceEdited) {
  openCard();
  // No message before the first edit, although Submit is disabled from the start: being invalid
  // and showing an error are separate states.
  EXPECT_EQ(keyError(), std::nullopt);
  keyEntry()->grab_focus();
  // The entry starts empty, and setting an empty text again would not count as a change. Going
  // through "x" makes the second call a real edit that triggers validation.
  keyEntry()->set_text("x");
  EXPECT_TRUE(button("Submit")->is_sensitive());
  keyEntry()->set_text("");
  EXPECT_EQ(keyError(), std::optional<std::string>("Please enter a key"));
  EXPECT_FALSE(button("Submit")->is_sensitive());
  EXPECT_FALSE(card()->formValid());
  // Validating leaves the focus where it was.
  EXPECT_EQ(window->get_focus(), keyEntry());
  // Calls the method directly, past the disabled button, to check that submit() itself refuses an
  // invalid form. The short wait gives a wrongly started call time to reach the backend.
  card()->submit();
  test::pumpFor(50ms);
  EXPECT_EQ(callCount("setSecurityKey"), 0);
}

TEST_F(SecurityKeyPromptTest, TheRightKeyClosesTheCardStoresItAndSetsTheStatus) {
  openCard();
  keyEntry()->set_text(test::podKey);
  button("Submit")->clicked();
  ASSERT_TRUE(test::pumpUntil([&] { return answer.has_value(); }));
  EXPECT_TRUE(*answer);
  EXPECT_EQ(card(), nullptr);
  // The card is gone and the page the prompt was shown over is on top again.
  EXPECT_EQ(navigator.depth(), 1u);
  // Read after the answer, when the key work is finished. The key must be both stored on the
  // device and held for use.
  const auto state = loginSide.backend->snapshot();
  EXPECT_EQ(state.storedKey, std::optional<std::string>(test::podKey));
  EXPECT_TRUE(state.keyHeld);
  EXPECT_TRUE(SecurityKeyNotifier::instance().hasKey());
  EXPECT_TRUE(SecurityKeyNotifier::instance().hasChecked());
}

// A key that passes the form's own check can still be refused by the login side. The refusal marks
// the field as invalid and ends the busy state, but gives no answer, so the prompt stays open for
// another try.
TEST_F(SecurityKeyPromptTest, AWrongKeyMarksTheFieldAndTheCardStays) {
  openCard();
  keyEntry()->set_text("not the key");
  button("Submit")->clicked();
  // The check runs in the background, so the mark appears some time after the click.
  ASSERT_TRUE(test::pumpUntil([&] { return keyError().has_value(); }));
  EXPECT_EQ(keyError(), std::optional<std::string>("Incorrect Security Key"));
  EXPECT_NE(card(), nullptr);
  EXPECT_FALSE(card()->isSubmitting());
  EXPECT_FALSE(card()->fieldValid(securityKeyFieldKey));
  // Disabled although the entry is not empty, because the refused text counts as invalid until it
  // is edited.
  EXPECT_FALSE(button("Submit")->is_sensitive());
  EXPECT_FALSE(answer.has_value());
  EXPECT_EQ(loginSide.backend->snapshot().storedKey, std::nullopt);
  // Typing again clears the mark, and the right key then goes through.
  keyEntry()->set_text(test::podKey);
  EXPECT_EQ(keyError(), std::nullopt);
  button("Submit")->clicked();
  ASSERT_TRUE(test::pumpUntil([&] { return answer.has_value(); }));
  EXPECT_TRUE(*answer);
}

TEST_F(SecurityKeyPromptTest, CancelStoresNothingAndTheStatusSaysNoKey) {
  openCard();
  keyEntry()->set_text("half typed");
  // Set to true on purpose. The status was reset in the set-up, so without this a false at the end
  // would not prove that the refresh had run.
  SecurityKeyNotifier::instance().updateStatus(true);
  button("Cancel")->clicked();
  ASSERT_TRUE(test::pumpUntil([&] { return answer.has_value(); }));
  EXPECT_FALSE(*answer);
  EXPECT_EQ(card(), nullptr);
  EXPECT_EQ(callCount("setSecurityKey"), 0);
  EXPECT_EQ(loginSide.backend->snapshot().storedKey, std::nullopt);
  // The refresh after the card found no key.
  EXPECT_FALSE(SecurityKeyNotifier::instance().hasKey());
  // The answer comes after the refresh has ended, so the status can be relied on as soon as
  // `answer` is set.
  EXPECT_FALSE(SecurityKeyNotifier::instance().isRefreshing());
}

TEST_F(SecurityKeyPromptTest, APodWithoutKeysGetsTheAlertAndNoCard) {
  podWithKeys();
  // Must follow podWithKeys(), which sets the key. The login stays valid, and what is missing is
  // the key in the Pod alone.
  loginSide.backend->update([](test::FakeLoginBackend::State& s) { s.podKey.clear(); });
  runPrompt();
  // The answer does not wait for the alert to be closed: it is false while the alert is still on
  // the screen.
  ASSERT_TRUE(test::pumpUntil([&] { return answer.has_value(); }));
  EXPECT_FALSE(*answer);
  EXPECT_EQ(card(), nullptr);
  EXPECT_EQ(callCount("setSecurityKey"), 0);
  auto* alert = PodNotInitialisedDialog::current();
  ASSERT_NE(alert, nullptr);
  EXPECT_TRUE(alert->get_visible());
  EXPECT_EQ(alert->get_title(), "Pod Not Initialised");
  EXPECT_EQ(alert->property_text().get_value(), "Pod Not Initialised");
  EXPECT_EQ(alert->property_secondary_text().get_value(),
            "Your Pod does not appear to be initialised for this app — its encryption keys were not found on the "
            "server.\n\nPlease log out and log in again to run the setup and re-initialise your Pod.");
  auto* ok = dynamic_cast<Gtk::Button*>(alert->get_widget_for_response(Gtk::RESPONSE_OK));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->get_label(), "OK");
  ok->clicked();
  // Closing the alert clears current(), which the fixture also looks at when it cleans up.
  ASSERT_TRUE(test::pumpUntil([] { return PodNotInitialisedDialog::current() == nullptr; }));
}

TEST_F(SecurityKeyPromptTest, WhileTheKeyIsCheckedBothButtonsWaitAndASecondSubmitDoesNothing) {
  openCard();
  // Makes the fake hold back its key work until releaseBrowser(), so the busy state lasts long
  // enough to be examined.
  loginSide.backend->update([](test::FakeLoginBackend::State& s) { s.keyWorkWaits = true; });
  keyEntry()->set_text(test::podKey);
  button("Submit")->clicked();
  // Waits until the backend has received the call, so the checks below see work that is truly
  // under way.
  ASSERT_TRUE(test::pumpUntil([&] { return callCount("setSecurityKey") == 1; }));
  auto& buttons = card()->buttons();
  EXPECT_TRUE(card()->isSubmitting());
  EXPECT_TRUE(buttons.showsSpinner());
  EXPECT_FALSE(buttons.submitButton().is_sensitive());
  EXPECT_FALSE(buttons.cancelButton().is_sensitive());
  // Both are called directly, because insensitive buttons would hide whether the methods refuse by
  // themselves. A second submission would raise the count to 2, and a cancel would remove the
  // card.
  card()->submit();
  card()->cancel();
  test::pumpFor(100ms);
  EXPECT_EQ(callCount("setSecurityKey"), 1);
  EXPECT_NE(card(), nullptr);
  loginSide.backend->releaseBrowser();
  ASSERT_TRUE(test::pumpUntil([&] { return answer.has_value(); }));
  EXPECT_TRUE(*answer);
}

// Enters through the login flow's hook and not through runPrompt(), with a continuation that opens
// the app.
TEST_F(SecurityKeyPromptTest, ALoginToACompletePodAsksForTheKeyThenOpensTheApp) {
  podWithKeys();
  LoginFlowContext flow;
  flow.screen = WidgetContext(*base);
  auto alive = std::make_shared<int>(0);
  flow.alive = alive;
  flow.child = [] { return std::make_unique<test::NamedPage>("First screen"); };
  bool opened = false;
  // The fixture's set-up installs the hook. If it were absent, the test would end here and not at
  // the call below.
  ASSERT_TRUE(LoginFlowHooks::instance().keyPrompt);
  // The continuation replaces the page the flow started from. It runs after the key has been
  // accepted, so `opened` is still false while the card waits.
  LoginFlowHooks::instance().keyPrompt(flow, [&] {
    opened = pushReplacement(flow.screen, flow.child());
  });
  ASSERT_TRUE(waitForCard());
  EXPECT_FALSE(opened);
  keyEntry()->set_text(test::podKey);
  button("Submit")->clicked();
  ASSERT_TRUE(test::pumpUntil([&] { return opened; }));
  EXPECT_NE(test::findByName(*window, "First screen"), nullptr);
  // The depth goes from 2, the login screen and the card, to 1 when the card closes, and stays 1
  // because the app's first screen takes the login screen's place.
  EXPECT_EQ(navigator.depth(), 1u);
}

TEST_F(SecurityKeyPromptTest, TheCardOpensWithTheFocusInTheKeyFieldAndEnterSubmits) {
  window->present();
  ASSERT_TRUE(test::pumpUntil([&] { return window->has_toplevel_focus(); }, 3000ms));
  openCard();
  // Typing goes into the field, not to Cancel or the theme toggle.
  ASSERT_TRUE(test::pumpUntil([&] { return window->get_focus() == keyEntry(); }, 2000ms))
      << "the focus is on " << (window->get_focus() ? std::string(window->get_focus()->get_accessible()->get_name()) : std::string("nothing"));
  ASSERT_TRUE(test::runTool({"xdotool", "type", "--delay", "10", test::podKey}));
  ASSERT_TRUE(test::pumpUntil([&] { return keyEntry()->get_text() == test::podKey; }, 3000ms));
  ASSERT_TRUE(test::runTool({"xdotool", "key", "Return"}));
  ASSERT_TRUE(test::pumpUntil([&] { return answer.has_value(); }, 3000ms));
  EXPECT_TRUE(*answer);
}

}  // namespace
}  // namespace nightdial
