// The Create Account and Change Pod Password dialogs over a window, with the
// login side faked: fields typed with real key presses (XTEST through
// xdotool), the checks, each outcome's message and whether the dialog stays.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <functional>

#include "app/constants/app_constants.h"
#include "frame/views/account/account_popups.h"
#include "frame/views/account/account_dialog.h"
#include "frame/views/security_key/secret_text_field.h"
#include "frame/views/snack_bar.h"
#include "frame/views/theme/theme.h"
#include "frame/views/theme/theme_style_sheet.h"
#include "pod/base/pod_exceptions.h"
#include "tests/support/fake_login_backend.h"
#include "tests/support/fake_services.h"
#include "tests/support/main_loop.h"
#include "tests/ui/gtk_test_window.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;
using K = AccountOutcomeKind;

// Runs each dialog against a fake login backend whose accountOutcome decides what a submit leads
// to, so a test sets the outcome before it submits. The popups answer later through a callback,
// and the tests pump the main loop until that callback has filled an optional. Results are read
// from the callback's value, the snack bar text in the overlay and the arguments the backend
// recorded. AccountDialog::current() gives the open dialog or null. Typed keys go to the focused
// window, which is why waitForDialog() comes before them.
class AccountDialogsTest : public testing::Test {
 protected:
  void SetUp() override {
    ThemeStyleSheet::instance().apply(appLightTheme());
    window = std::make_unique<Gtk::Window>();
    window->set_default_size(900, 700);
    // The label sits in an overlay because snack() looks for the snack bar there; the label itself
    // is the context the popups are given.
    window->add(overlay);
    overlay.add(context);
    window->show_all();
    ASSERT_TRUE(test::pumpUntil([&] { return window->get_mapped(); }));
  }
  // Cancels a dialog a test left open while its parent window still exists, and pumps so that the
  // closing is handled before the window goes.
  void TearDown() override {
    if (auto* dialog = AccountDialog::current()) dialog->form().cancel();
    test::pumpFor(100ms);
    window.reset();
    test::pumpFor(50ms);
  }

  // Runs xdotool with the given arguments, then pumps so that the key events reach the widgets
  // before the next step.
  void keys(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    ASSERT_TRUE(test::runTool(argv));
    test::pumpFor(150ms);
  }
  // A timeout is not reported: the result is null without a dialog, and may be a dialog that lacks
  // the focus.
  AccountDialog* waitForDialog() {
    test::pumpUntil([] { return AccountDialog::current() && AccountDialog::current()->has_toplevel_focus(); }, 3000ms);
    return AccountDialog::current();
  }
  /// Types the texts into the fields in order, Tab between them, from the
  /// first field.
  void typeFields(AccountDialog& dialog, const std::vector<std::string>& texts, const std::string& first) {
    // Only the first field is focused by code. The others are reached by real Tab presses, so the
    // typing also proves the Tab order.
    dialog.form().field(first)->entry().grab_focus();
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (i > 0) keys({"key", "Tab"});
      // An empty text leaves its field as it is, but the Tab past it is still sent.
      if (!texts[i].empty()) keys({"type", "--delay", "10", texts[i]});
    }
  }
  std::string snack() { return shownSnackBarText(overlay); }
  bool submitEnabled(AccountDialog& dialog) { return dialog.form().buttons().submitButton().is_sensitive(); }

  void createDialog() {
    // The callback's parameter hides the member of the same name, hence this->created.
    createAccountPopup(context, {}, "http://localhost:3000", [this](bool created) { this->created = created; });
  }

  // The fakes are declared before the widgets, so they exist first and, as members are destroyed
  // in reverse order, outlive them.
  test::InstalledFakes fakes;
  test::ScopedFakeLoginBackend loginSide;
  // Held by pointer so that TearDown can destroy the window while the overlay and the label are
  // still alive.
  std::unique_ptr<Gtk::Window> window;
  Gtk::Overlay overlay;
  Gtk::Label context{"The app"};
  // Empty until the popup answers, which keeps "no answer yet" apart from an answer of false.
  std::optional<bool> created;
};

TEST_F(AccountDialogsTest, CreateAccountTypedFromTheKeyboardMakesTheAccountAndSaysWhere) {
  // The outcome holds its kind, the Pod's URL and an error text; the URL comes back in the second
  // line of the success message.
  loginSide.backend->update(
      [](auto& s) { s.accountOutcome = {K::done, std::string("http://localhost:3000/carol/"), ""}; });
  createDialog();
  auto* dialog = waitForDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->get_title(), "Create Account");
  EXPECT_FALSE(dialog->get_decorated());
  EXPECT_TRUE(dialog->get_modal());
  // The email and the Pod name are shown as typed; the passwords are hidden
  // behind a toggle.
  for (const auto& [key, secret] : std::vector<std::pair<std::string, bool>>{
           {"account_email", false}, {"new_password", true}, {"new_password_repeat", true}, {"pod_name", false}}) {
    SecretTextField* field = dialog->form().field(key);
    ASSERT_NE(field, nullptr) << key;
    // A toggle must exist exactly where the text is hidden, so both checks follow from the one
    // flag.
    EXPECT_EQ(field->toggle() != nullptr, secret) << key;
    EXPECT_EQ(field->entry().get_visibility(), !secret) << key;
  }
  typeFields(*dialog, {"carol@example.com", "carol-pass-1", "carol-pass-1", "carol"}, "account_email");
  EXPECT_TRUE(submitEnabled(*dialog));
  // The focus is still in the Pod name, the last field typed, so this proves that Return there
  // submits the form.
  keys({"key", "Return"});
  ASSERT_TRUE(test::pumpUntil([&] { return created.has_value(); }, 3000ms));
  EXPECT_TRUE(*created);
  EXPECT_EQ(AccountDialog::current(), nullptr);
  EXPECT_EQ(snack(), "Account and Pod created successfully!\nPod URL: http://localhost:3000/carol/");
  // The repeated password serves the form's check only and is not passed on.
  EXPECT_EQ(loginSide.backend->snapshot().accountArguments,
            (std::vector<std::string>{"carol@example.com", "carol-pass-1", "carol", "http://localhost:3000"}));
}

TEST_F(AccountDialogsTest, CreateAccountRefusesAShortPasswordAndADifferentRepeat) {
  createDialog();
  auto* dialog = waitForDialog();
  ASSERT_NE(dialog, nullptr);
  // Seven characters are one short of the minimum of eight. Both entries are equal, so the length
  // is the only thing wrong.
  typeFields(*dialog, {"carol@example.com", "1234567", "1234567", "carol"}, "account_email");
  EXPECT_FALSE(submitEnabled(*dialog));
  EXPECT_EQ(dialog->form().field("new_password")->shownError(), "Password must be at least 8 characters.");
  // One more character in the password only: now the repeat differs.
  dialog->form().field("new_password")->entry().set_text("12345678");
  test::pumpFor(50ms);
  EXPECT_EQ(dialog->form().field("new_password_repeat")->shownError(), "Passwords do not match.");
  // Return must not get past a form whose submit button is disabled; the two checks below look for
  // a call to the backend and for a closed dialog.
  keys({"key", "Return"});
  EXPECT_FALSE(loginSide.backend->called("createCssAccount:http://localhost:3000"));
  EXPECT_EQ(AccountDialog::current(), dialog);
}

TEST_F(AccountDialogsTest, EachCreationOutcomeClosesTheDialogOrKeepsIt) {
  struct Case {
    AccountOutcome outcome;
    std::string message;
    bool staysOpen;
  };
  // The first two outcomes replace the error text with a fixed sentence, while a general failure
  // appends it. Success without a URL gives a shorter message with no Pod line.
  const std::vector<Case> cases = {
      {{K::emailAlreadyRegistered, std::nullopt, "CssEmailAlreadyRegisteredException: x"},
       "An account with that email already exists on this server.", true},
      {{K::apiNotSupported, std::nullopt, "CssAccountApiNotSupportedException: x"},
       "This Solid server does not support account creation from within an app.", false},
      {{K::failed, std::nullopt, "Account creation failed (HTTP 500): down"},
       "Failed to create the account! Account creation failed (HTTP 500): down", false},
      {{K::done, std::nullopt, ""}, "Account created successfully! You can now log in.", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Clears the previous case's answer, which would otherwise end the wait below at once.
    created.reset();
    loginSide.backend->update([&](auto& s) { s.accountOutcome = c.outcome; });
    createDialog();
    auto* dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    const std::vector<std::pair<const char*, const char*>> texts = {{"account_email", "carol@example.com"},
                                                                    {"new_password", "carol-pass-1"},
                                                                    {"new_password_repeat", "carol-pass-1"},
                                                                    {"pod_name", "carol"}};
    // The fields are filled by code, as this test is about the outcomes and not the typing.
    for (const auto& [key, text] : texts) dialog->form().field(key)->entry().set_text(text);
    dialog->form().submit();
    // The four messages differ, so one still showing from the case before cannot be taken for this
    // one.
    ASSERT_TRUE(test::pumpUntil([&] { return snack() == c.message; }, 3000ms)) << snack();
    test::pumpFor(100ms);
    EXPECT_EQ(AccountDialog::current() != nullptr, c.staysOpen);
    // A dialog that stays open has not answered yet. Escape cancels it, and that gives the false
    // the next wait needs.
    if (c.staysOpen) {
      EXPECT_FALSE(dialog->form().isSubmitting());
      keys({"key", "Escape"});
    }
    ASSERT_TRUE(test::pumpUntil([&] { return created.has_value(); }, 2000ms));
    EXPECT_EQ(*created, c.outcome.kind == K::done);
  }
}

TEST_F(AccountDialogsTest, ChangePasswordNeedsALoginAndSaysSoInRed) {
  std::optional<ChangePasswordResult> result;
  // Nobody is logged in, so the popup answers with an error instead of opening a dialog.
  changePasswordPopup(context, [&](ChangePasswordResult r) { result = r; });
  ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }, 3000ms));
  EXPECT_FALSE(result->changed);
  ASSERT_TRUE(result->error);
  try {
    // An exception_ptr can only be read by throwing it again. Another exception type would pass
    // this catch and fail the test.
    std::rethrow_exception(result->error);
  } catch (const NotLoggedInException& error) {
    EXPECT_EQ(error.message(), "User must be logged in to change the account password.");
  }
  EXPECT_EQ(AccountDialog::current(), nullptr);

  // A WebID that names no server.
  loginSide.backend->update([](auto& s) {
    // The session counts as valid here, but no server can be worked out from the WebID: the same
    // exception type, with another message.
    s.storedWebId = "not a web id";
    s.valid = true;
  });
  result.reset();
  changePasswordPopup(context, [&](ChangePasswordResult r) { result = r; });
  ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }, 3000ms));
  try {
    std::rethrow_exception(result->error);
  } catch (const NotLoggedInException& error) {
    EXPECT_EQ(error.message(), "Cannot determine the server URL from the WebID.");
  }

  // The session is still marked valid, yet a missing WebID alone counts as signed out. This
  // variant takes no callback and tells the user in the snack bar.
  loginSide.backend->update([](auto& s) { s.storedWebId.reset(); });
  offerChangePasswordPopup(context);
  EXPECT_TRUE(test::pumpUntil([&] { return snack() == "You must be signed in to change your Pod password."; },
                              3000ms));
}

TEST_F(AccountDialogsTest, ChangePasswordStaysOpenOnWrongCredentialsAndClosesOnceChanged) {
  loginSide.backend->update([](auto& s) {
    s.storedWebId = "http://localhost:3000/carol/profile/card#me";
    s.valid = true;
    s.accountOutcome = {K::wrongCredentials, std::nullopt, "CssWrongCredentialsException: x"};
  });
  std::optional<ChangePasswordResult> result;
  changePasswordPopup(context, [&](ChangePasswordResult r) { result = r; });
  auto* dialog = waitForDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->get_title(), "Change Pod Password");
  EXPECT_EQ(dialog->form().field("account_email")->toggle(), nullptr);
  // Any new password of one character will do, but not the current one.
  typeFields(*dialog, {"Carol@Example.com", "old-pass", "old-pass", "old-pass"}, "account_email");
  EXPECT_EQ(dialog->form().field("new_password")->shownError(), "New password is identical to current password.");
  EXPECT_FALSE(submitEnabled(*dialog));
  // Both fields change, since a new password that differs from its repeat would keep the submit
  // button disabled.
  dialog->form().field("new_password")->entry().set_text("n");
  dialog->form().field("new_password_repeat")->entry().set_text("n");
  test::pumpFor(50ms);
  ASSERT_TRUE(submitEnabled(*dialog));
  // set_text() does not move the focus, so Return goes to the last field typed in.
  keys({"key", "Return"});
  ASSERT_TRUE(test::pumpUntil([&] { return snack() == "Incorrect email or current password!"; }, 3000ms));
  test::pumpFor(100ms);
  EXPECT_EQ(AccountDialog::current(), dialog);
  // The backend gets the new password before the current one, and the email with its capitals as
  // typed.
  EXPECT_EQ(loginSide.backend->snapshot().accountArguments,
            (std::vector<std::string>{"Carol@Example.com", "n", "old-pass", "http://localhost:3000"}));

  loginSide.backend->update([](auto& s) { s.accountOutcome = {K::done, std::nullopt, ""}; });
  // The same dialog is used for a second try, so Return has to wait until the form accepts a
  // submit again.
  ASSERT_TRUE(test::pumpUntil([&] { return submitEnabled(*dialog); }, 2000ms));
  keys({"key", "Return"});
  ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }, 3000ms));
  EXPECT_TRUE(result->changed);
  EXPECT_FALSE(result->error);
  EXPECT_EQ(snack(), "Successfully changed the account password!");
  EXPECT_EQ(AccountDialog::current(), nullptr);
}

TEST_F(AccountDialogsTest, EachDialogOpensWithTheFocusInItsFirstField) {
  loginSide.backend->update([](auto& s) {
    s.storedWebId = "http://localhost:3000/carol/profile/card#me";
    s.valid = true;
  });
  const std::vector<std::pair<std::string, std::function<void()>>> dialogs{
      {"Create Account", [this] { createDialog(); }},
      {"Change Pod Password", [this] { changePasswordPopup(context, [](ChangePasswordResult) {}); }},
  };
  for (const auto& [title, open] : dialogs) {
    SCOPED_TRACE(title);
    open();
    auto* dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    Gtk::Entry& first = dialog->form().field("account_email")->entry();
    ASSERT_TRUE(test::pumpUntil([&] { return dialog->get_focus() == &first; }, 2000ms))
        << "the focus is on "
        << (dialog->get_focus() ? std::string(dialog->get_focus()->get_accessible()->get_name()) : std::string("nothing"));
    // Real keys land in it.
    keys({"type", "--delay", "10", "carol@example.com"});
    EXPECT_EQ(first.get_text(), "carol@example.com");
    dialog->form().cancel();
    ASSERT_TRUE(test::pumpUntil([] { return AccountDialog::current() == nullptr; }));
  }
}

}  // namespace
}  // namespace nightdial
