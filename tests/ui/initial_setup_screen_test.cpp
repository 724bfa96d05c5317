// The Pod set-up wizard with a fake login side: the key form's checks, the
// update's single field, a wrong key, success, the busy dialog while the
// Pod is changed, the resources dialog, Back, LOGOUT, the Tab order, and
// the login flow opening the wizard for an incomplete Pod.
#include <gtest/gtest.h>

#include "frame/views/initial_setup/initial_setup_hook.h"
#include "frame/services/initial_setup/initial_setup_texts.h"
#include "frame/views/animation_dialog.h"
#include "frame/views/initial_setup/resource_list_view.h"
#include "frame/views/initial_setup/resources_dialog.h"
#include "frame/views/login/logout_dialog.h"
#include "frame/views/markdown_tooltip.h"
#include "frame/views/snack_bar.h"
#include "platform/fake/fake_clock.h"
#include "platform/services.h"
#include "platform/timer.h"
#include "pod/key_status/security_key_notifier.h"
#include "app/constants/app_constants.h"
#include "frame/views/theme/theme_style_sheet.h"
#include "tests/ui/gtk_test_window.h"
#include "tests/ui/screenshot_support.h"
#include "tests/ui/frame/frame_ui_helpers.h"
#include "tests/ui/initial_setup_fixture.h"

namespace nightdial {
namespace {

using std::chrono::milliseconds;
using test::FakeLoginBackend;

// Failed set-ups read "Setup failed: " followed by the error's own text, and the tests compare the
// message as a whole, so a change to either part has to be made here too.
constexpr const char* wrongKeyMessage =
    "Setup failed: SecurityKeyVerificationException: Unable to verify the security key!";

// Adds to the wizard fixture a clean-up of what outlives a single test and a count of the set-up
// calls that reached the login side.
class InitialSetupTest : public test::InitialSetupFixture {
 protected:
  void TearDown() override {
    // An open dialog goes first, while the window and the fakes still stand. The hook sits in a
    // shared instance, so one test's setting would otherwise reach the next.
    if (auto* dialog = ResourcesDialog::current()) dialog->dismiss();
    LoginFlowHooks::instance().initialSetup = nullptr;
    InitialSetupFixture::TearDown();
  }
  int initPodCalls() {
    int count = 0;
    // The backend logs its calls by name; each comparison adds 1 for "initPod" and 0 for another
    // call.
    for (const auto& call : loginSide.backend->calls()) count += call == "initPod";
    return count;
  }
};

TEST_F(InitialSetupTest, NewPodChecksBothFieldsAndSendsNothingUntilTheyMatch) {
  openNewPodWizard();
  EXPECT_EQ(focus(), entry("SECURITY KEY")) << "the key field has the focus on open";
  ASSERT_NE(entry("RETYPE SECURITY KEY"), nullptr);
  struct Case {
    // An empty expected message means that the field shows no error. In the second row, for
    // example, the key is given and the retyped one is not, so only the retype field complains.
    std::string key, retyped, keyMessage, retypeMessage;
  } cases[] = {
      {"", "", initialSetupTexts::keyRequired, initialSetupTexts::retypeRequired},
      {"secret one", "", "", initialSetupTexts::retypeRequired},
      {"secret one", "secret two", "", initialSetupTexts::keysDoNotMatch},
  };
  // One wizard serves all three rows, so the reference stays good, and each row also shows that
  // the errors of the row before are replaced.
  auto& form = wizard()->body().form();
  for (const auto& c : cases) {
    // typeInto() empties the field before typing, so nothing is left over from the previous row.
    // The retype field comes second because the focus must end there for the Enter below.
    typeInto("SECURITY KEY", c.key);
    typeInto("RETYPE SECURITY KEY", c.retyped);
    // Enter in the retype field is the form's submit.
    press(GDK_KEY_Return);
    // Gives a submit that wrongly got through the time to reach the login side, where the count
    // after the loop would find it.
    test::pumpFor(milliseconds(100));
    EXPECT_EQ(form.keyField().error(), c.keyMessage) << c.key << "/" << c.retyped;
    EXPECT_EQ(form.retypeField()->error(), c.retypeMessage) << c.key << "/" << c.retyped;
    if (c.retypeMessage == initialSetupTexts::keysDoNotMatch) {
      // The mismatch must also be on screen under an accessible name, not just held by the field.
      EXPECT_NE(named("Security keys do not match"), nullptr);
    }
  }
  EXPECT_EQ(initPodCalls(), 0);
  EXPECT_EQ(busyDialog(), nullptr);
  // Enter in the key field moves on to the retype field.
  entry("SECURITY KEY")->grab_focus();
  // This Enter must move the focus rather than submit, unlike the one in the loop.
  press(GDK_KEY_Return);
  EXPECT_EQ(focus(), entry("RETYPE SECURITY KEY"));
}

TEST_F(InitialSetupTest, NewPodWithMatchingKeysOpensTheChild) {
  openNewPodWizard();
  typeInto("SECURITY KEY", "my secret");
  typeInto("RETYPE SECURITY KEY", "my secret");
  button("SUBMIT")->clicked();
  // The child opens only when the set-up has succeeded, so the state read below is the final one.
  ASSERT_TRUE(test::pumpUntil([&] { return childOpen(); }));
  const auto state = loginSide.backend->snapshot();
  // The key stored for the Pod has to be the typed text unchanged, and a single click has to make
  // a single call.
  EXPECT_EQ(state.podKey, "my secret");
  EXPECT_TRUE(state.podMarked);
  EXPECT_EQ(initPodCalls(), 1);
  EXPECT_EQ(busyDialog(), nullptr);
}

TEST_F(InitialSetupTest, UpdateHasOneFieldAndEnterInItSubmits) {
  // The Pod has its key before the wizard opens, so here the typed key is checked against an
  // existing one rather than becoming the new one.
  loginSide.backend->update([](FakeLoginBackend::State& s) { s.podKey = "existing key"; });
  openUpdateWizard();
  EXPECT_EQ(entry("RETYPE SECURITY KEY"), nullptr);
  EXPECT_EQ(focus(), entry("SECURITY KEY"));
  // type() sends keys to whatever has the focus, so this relies on the key field having it from
  // the start, as checked just above.
  type("existing key");
  press(GDK_KEY_Return);
  ASSERT_TRUE(test::pumpUntil([&] { return childOpen(); }));
  EXPECT_EQ(initPodCalls(), 1);
}

TEST_F(InitialSetupTest, WrongKeyInAnUpdateSaysWhyAndTheWizardCanSubmitAgain) {
  loginSide.backend->update([](FakeLoginBackend::State& s) { s.podKey = "existing key"; });
  openUpdateWizard();
  typeInto("SECURITY KEY", "not the key");
  press(GDK_KEY_Return);
  // The form alone cannot tell that this key is wrong: the call goes to the login side and comes
  // back as an error.
  ASSERT_TRUE(test::pumpUntil([&] { return message() == wrongKeyMessage; }));
  EXPECT_NE(wizard(), nullptr) << "the wizard stays";
  EXPECT_EQ(busyDialog(), nullptr);
  EXPECT_EQ(std::string(entry("SECURITY KEY")->get_text()), "not the key") << "nothing typed is lost";
  typeInto("SECURITY KEY", "existing key");
  button("SUBMIT")->clicked();
  ASSERT_TRUE(test::pumpUntil([&] { return childOpen(); }));
  // The refused attempt counts as well: one call for the wrong key and one for the right one.
  EXPECT_EQ(initPodCalls(), 2);
}

TEST_F(InitialSetupTest, OtherFailuresShowTheirTextForSixSeconds) {
  loginSide.backend->update([](FakeLoginBackend::State& s) {
    s.initPodError = "ForbiddenException: Access to http://localhost:3000/alice/nightdial/ is forbidden";
  });
  openNewPodWizard();
  typeInto("SECURITY KEY", "k");
  typeInto("RETYPE SECURITY KEY", "k");
  // The message's time is the test's: timers armed from here on fire only
  // when the test says so.
  auto fakeTimers = std::make_shared<FakeTimerSource>();
  setTimers(fakeTimers);
  struct Restore {
    ~Restore() { setTimers(nullptr); }
  } restore;
  button("SUBMIT")->clicked();
  ASSERT_TRUE(test::pumpUntil([&] {
    return message() ==
           "Setup failed: ForbiddenException: Access to http://localhost:3000/alice/nightdial/ is forbidden";
  }));
  // Shown for six seconds, not the snack bar's default four, and gone when
  // they are over.
  EXPECT_FALSE(fakeTimers->pendingWith(milliseconds(4000)));
  ASSERT_TRUE(fakeTimers->pendingWith(milliseconds(6000)));
  test::pumpFor(milliseconds(50));
  EXPECT_FALSE(message().empty());
  ASSERT_TRUE(fakeTimers->fire(milliseconds(6000)));
  EXPECT_TRUE(test::pumpUntil([&] { return message().empty(); }, milliseconds(2500)));
  EXPECT_NE(wizard(), nullptr);
}

TEST_F(InitialSetupTest, BusyDialogShowsWhileThePodIsChangedAndTheLoopRuns) {
  // The login side holds its key work until releaseBrowser(), which keeps the busy state open for
  // as long as the checks need.
  loginSide.backend->update([](FakeLoginBackend::State& s) { s.keyWorkWaits = true; });
  openNewPodWizard();
  typeInto("SECURITY KEY", "k");
  typeInto("RETYPE SECURITY KEY", "k");
  button("SUBMIT")->clicked();
  Gtk::Window* dialog = nullptr;
  // The condition also stores the dialog, so the same pointer can be compared further down.
  ASSERT_TRUE(test::pumpUntil([&] { return (dialog = busyDialog()) != nullptr; }));
  EXPECT_NE(test::findNamed(*dialog, initialSetupTexts::creatingResources), nullptr);
  EXPECT_EQ(test::findNamed(*dialog, "Cancel"), nullptr) << "the set-up cannot be cancelled";
  // The main loop keeps running: timers fire while the login side works.
  int ticks = 0;
  std::vector<TimerHandle> timers;
  // Five one-shot timers fall due at 40, 80, 120, 160 and 200 ms. All of them can fire within the
  // two seconds only if the main loop is not blocked by the held work. The counter is declared
  // before the handles and so outlives them.
  for (int i = 1; i <= 5; ++i) timers.push_back(nightdial::timers().oneShot(milliseconds(40 * i), [&] { ++ticks; }));
  EXPECT_TRUE(test::pumpUntil([&] { return ticks == 5; }, milliseconds(2000)));
  // Escape does not close it, and a second submit sends nothing.
  test::sendKey(dialog->gobj(), GDK_KEY_Escape);
  // Calls submit() directly, so the wizard's own guard against a second run is tested, not just a
  // dialog that covers the button.
  wizard()->body().submit();
  test::pumpFor(milliseconds(100));
  // Comparing pointers shows that it is still the first dialog and not one closed and opened
  // again.
  EXPECT_EQ(busyDialog(), dialog);
  EXPECT_EQ(initPodCalls(), 1);
  loginSide.backend->releaseBrowser();
  ASSERT_TRUE(test::pumpUntil([&] { return childOpen(); }));
  EXPECT_EQ(busyDialog(), nullptr);
}

TEST_F(InitialSetupTest, AWizardGoneMeanwhileDropsTheResultAndItsDialog) {
  // Holding the key work makes sure that the wizard goes away while its result is still due.
  loginSide.backend->update([](FakeLoginBackend::State& s) { s.keyWorkWaits = true; });
  openNewPodWizard();
  typeInto("SECURITY KEY", "k");
  typeInto("RETYPE SECURITY KEY", "k");
  button("SUBMIT")->clicked();
  ASSERT_TRUE(test::pumpUntil([&] { return busyDialog() != nullptr; }));
  // Takes the wizard off the navigator in mid-work; the busy dialog must go with it, before the
  // work is released.
  navigator.replaceAll(std::make_unique<test::ChildPage>());
  auto* shown = navigator.top();
  EXPECT_TRUE(test::pumpUntil([&] { return busyDialog() == nullptr; }));
  loginSide.backend->releaseBrowser();
  // The login side finishes its work although nobody waits for the result. Only after that does it
  // mean anything that no page or message appears.
  ASSERT_TRUE(test::pumpUntil([&] { return loginSide.backend->snapshot().podMarked; }));
  test::pumpFor(milliseconds(200));
  EXPECT_EQ(navigator.top(), shown) << "nothing was opened for the wizard that went";
  EXPECT_TRUE(message().empty());
}

TEST_F(InitialSetupTest, ResourcesListsWhatWillBeCreatedWithinTheAppFolder) {
  openNewPodWizard();
  button("RESOURCES")->clicked();
  ResourcesDialog* dialog = nullptr;
  // A current dialog may not be on screen yet, so the wait also asks for it to be mapped before
  // its contents are looked up.
  ASSERT_TRUE(test::pumpUntil([&] { return (dialog = ResourcesDialog::current()) && dialog->get_mapped(); }));
  EXPECT_EQ(std::string(dialog->withinLabel().get_text()), "Within: http://localhost:3000/alice/nightdial/");
  // The app folder itself is left out, since the "Within" line names it, and the rest are given
  // relative to it: ".../nightdial/encryption/enc-keys.ttl" becomes "encryption/enc-keys.ttl".
  // Each file comes after its folder.
  EXPECT_EQ(dialog->listView().names(),
            (std::vector<std::string>{"data/", "encryption/", "encryption/enc-keys.ttl", "shared/", "shared/.acl"}));
  EXPECT_NE(test::findNamed(*dialog, "Folder encryption/"), nullptr);
  EXPECT_NE(test::findNamed(*dialog, "File encryption/enc-keys.ttl"), nullptr);
  EXPECT_NE(test::findNamed(*dialog, "Resources to be created"), nullptr);
  EXPECT_NE(test::findNamed(*dialog, "Close"), nullptr);
  // Escape closes it.
  test::sendKey(dialog->gobj(), GDK_KEY_Escape);
  EXPECT_TRUE(test::pumpUntil([&] { return ResourcesDialog::current() == nullptr; }));
  // So does its close button.
  button("RESOURCES")->clicked();
  // The first dialog has gone, so the pointer is fetched anew.
  ASSERT_TRUE(test::pumpUntil([&] { return (dialog = ResourcesDialog::current()) && dialog->get_mapped(); }));
  dynamic_cast<Gtk::Button*>(test::findNamed(*dialog, "Close"))->clicked();
  EXPECT_TRUE(test::pumpUntil([&] { return ResourcesDialog::current() == nullptr; }));
}

TEST_F(InitialSetupTest, BackGivesTheLoginScreen) {
  openNewPodWizard();
  button("Back")->clicked();
  ASSERT_TRUE(test::pumpUntil([&] { return login() != nullptr; }));
  // A depth of one means that the login screen took the wizard's place instead of being put on top
  // of it.
  EXPECT_EQ(navigator.depth(), 1u);
}

TEST_F(InitialSetupTest, LogoutAsksAndThenForgetsTheKeyStatus) {
  openNewPodWizard();
  // Sets the status to true first, so that the false expected after the logout can only come from
  // the logout.
  SecurityKeyNotifier::instance().updateStatus(true);
  button("LOGOUT")->clicked();
  // The question is read only once the dialog has finished loading. It is made from the WebID:
  // "alice" from the path and "localhost" from the host, without the port.
  ASSERT_TRUE(test::pumpUntil([&] { return LogoutDialog::current() && !LogoutDialog::current()->loading(); }));
  EXPECT_EQ(LogoutDialog::current()->question(), "Logout alice from localhost?");
  LogoutDialog::current()->okButton()->clicked();
  ASSERT_TRUE(test::pumpUntil([&] { return login() != nullptr; }));
  EXPECT_FALSE(SecurityKeyNotifier::instance().hasKey());
  EXPECT_FALSE(loginSide.backend->snapshot().storedWebId.has_value());
}

TEST_F(InitialSetupTest, TabFollowsTheWizardsOrder) {
  for (const bool isUpdate : {false, true}) {
    SCOPED_TRACE(isUpdate ? "update" : "new Pod");
    navigator.replaceAll(std::make_unique<test::ChildPage>());
    openWizard(isUpdate, isUpdate ? test::updateStructure() : test::newPodStructure());
    // The order the screen reads in, top to bottom, each field's toggle
    // after its field.
    std::vector<std::string> expected{"Back", "WebID http://localhost:3000/alice/profile/card#me", "SECURITY KEY",
                                      "Show security key"};
    if (!isUpdate) {
      expected.push_back("RETYPE SECURITY KEY");
      expected.push_back("Show retyped security key");
    }
    for (const char* name : {"SUBMIT", "RESOURCES", "LOGOUT"}) expected.push_back(name);
    // From the last of them, Tab goes round once.
    Gtk::Widget* last = test::findNamed(*window, expected.back());
    ASSERT_NE(last, nullptr);
    last->grab_focus();
    for (const auto& name : expected) {
      press(GDK_KEY_Tab);
      ASSERT_NE(focus(), nullptr);
      EXPECT_EQ(focus()->get_accessible()->get_name(), name);
    }
    press(GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK);
    EXPECT_EQ(focus()->get_accessible()->get_name(), expected[expected.size() - 2]);
  }
}

// The WebID can be selected to copy it; the highlight Tab gives it leaves
// with the focus (real keys, xdotool through XTEST).
TEST_F(InitialSetupTest, TheWebIdsHighlightLeavesWithTheFocus) {
  openWizard(false, test::newPodStructure());
  window->present();
  ASSERT_TRUE(test::pumpUntil([&] { return window->has_toplevel_focus(); }, milliseconds(3000)));
  auto* webId = dynamic_cast<Gtk::Label*>(test::findNamed(*window, "WebID http://localhost:3000/alice/profile/card#me"));
  ASSERT_NE(webId, nullptr);
  Gtk::Widget* back = test::findNamed(*window, "Back");
  ASSERT_NE(back, nullptr);
  back->grab_focus();
  const auto tab = [&](Gtk::Widget* want) {
    ASSERT_TRUE(test::runTool({"xdotool", "key", "Tab"}));
    ASSERT_TRUE(test::pumpUntil([&] { return focus() == want || (want == nullptr && focus() != webId); },
                                milliseconds(3000)));
  };
  tab(webId);
  int start = 0, end = 0;
  EXPECT_TRUE(webId->get_selection_bounds(start, end)) << "Tab onto the WebID selects it to copy";
  tab(nullptr);
  test::pumpFor(milliseconds(100));
  EXPECT_FALSE(webId->get_selection_bounds(start, end)) << "the WebID stays highlighted after the focus left it";
  for (const bool dark : {false, true}) {
    ThemeStyleSheet::instance().apply(dark ? SolidTheme::darkTheme() : appLightTheme());
    test::pumpFor(milliseconds(200));
    int x = 0, y = 0;
    window->get_window()->get_origin(x, y);
    test::takeScreenshot(std::string("wizard-webid-passed-") + (dark ? "dark" : "light") + ".png", x, y,
                         window->get_allocated_width(), window->get_allocated_height());
  }
  ThemeStyleSheet::instance().apply(appLightTheme());
}

TEST_F(InitialSetupTest, VisibilityTogglesShowAndHideTheirOwnField) {
  openNewPodWizard();
  auto& form = wizard()->body().form();
  EXPECT_FALSE(form.keyField().entry().get_visibility());
  EXPECT_FALSE(form.retypeField()->entry().get_visibility());
  button("Show security key")->grab_focus();
  // Space works the focused button from the keyboard; the way back below uses a click, so both
  // routes are covered.
  press(GDK_KEY_space);
  EXPECT_TRUE(form.keyField().entry().get_visibility());
  EXPECT_FALSE(form.retypeField()->entry().get_visibility());
  EXPECT_NE(named("Hide security key"), nullptr);
  // The button's accessible name changes with its state, so it has to be looked up under the new
  // name.
  button("Hide security key")->clicked();
  EXPECT_FALSE(form.keyField().entry().get_visibility());
}

TEST_F(InitialSetupTest, ShowsTheWebIdAndTheServerInTheMessage) {
  openNewPodWizard();
  // The server's name is the WebID's host alone, without port 3000.
  EXPECT_EQ(wizard()->body().serverName(), "localhost");
  EXPECT_NE(named("WebID http://localhost:3000/alice/profile/card#me"), nullptr);
  EXPECT_NE(named("Personal Online Datastore Setup Wizard"), nullptr);
  EXPECT_NE(named(initialStructureMsg("Nightdial", "localhost")), nullptr);
  // The markdown tooltips, each around its own control, after a second's rest.
  const std::pair<Gtk::Widget*, std::string> tips[] = {
      {button("SUBMIT"), submitButtonTooltip("Nightdial")},
      {button("RESOURCES"), resourcesButtonTooltip("Nightdial")},
      {button("LOGOUT"), logoutButtonTooltip("Nightdial")},
      {entry("SECURITY KEY")->get_parent(), initialSetupTexts::keyTooltip},
      {entry("RETYPE SECURITY KEY")->get_parent(), initialSetupTexts::retypeTooltip},
  };
  for (const auto& [control, text] : tips) {
    // A tooltip is the direct parent of what it wraps. For the two fields that is the entry's
    // parent, hence the extra get_parent() in the table.
    auto* tip = dynamic_cast<MarkdownTooltip*>(control->get_parent());
    ASSERT_NE(tip, nullptr) << text;
    EXPECT_EQ(tip->message(), text);
  }
  EXPECT_EQ(MarkdownTooltip::waitDuration, milliseconds(1000));
  navigator.replaceAll(std::make_unique<test::ChildPage>());
  openUpdateWizard();
  EXPECT_NE(named("Personal Online Datastore Update Wizard"), nullptr);
  EXPECT_NE(named(initialUpdateMsg("Nightdial")), nullptr);
}

TEST_F(InitialSetupTest, LoginWithAnIncompletePodOpensTheWizard) {
  // Lets the login flow open the wizard by itself; the other tests push it by hand. TearDown()
  // clears the hook.
  installInitialSetupScreen();
  for (const bool isUpdate : {false, true}) {
    SCOPED_TRACE(isUpdate ? "update" : "new Pod");
    navigator.replaceAll(SolidLogin::startPage([] {
      auto config = appConfig();
      config.skipLoginByDefault = false;
      return config;
    }()));
    // The decision to skip the login is remembered between screens, so the second round would
    // otherwise not start afresh.
    SolidSkipLogin::resetForTests();
    loginSide.backend->update([&](FakeLoginBackend::State& s) {
      // Without a stored login the button has to run a full one, and the structure set here is
      // what decides between the new Pod and the update wizard.
      s.storedWebId.reset();
      s.valid = false;
      s.structure = isUpdate ? test::updateStructure() : test::newPodStructure();
      s.layout = PodLayout{{"nightdial", "nightdial/data"}, {{"nightdial/encryption", {"enc-keys.ttl"}}}};
    });
    window->show_all();
    ASSERT_TRUE(waitForPanel());
    login()->loginButton().clicked();
    ASSERT_TRUE(test::pumpUntil([&] { return wizard() != nullptr; }));
    EXPECT_EQ(wizard()->body().isUpdate(), isUpdate);
    // The message comes from the login flow as it opens the wizard, and its wording differs
    // between the two cases.
    EXPECT_EQ(message(), isUpdate ? initialUpdateSnackbarMsg("Nightdial") : initialStructureSnackbarMsg("Nightdial"));
  }
}

// A pointer user reaches every field and button of the wizard while the
// login flow's message shows at the bottom (its wrapping text once gave the
// message a window far taller than the bar, which took the clicks meant for
// the fields under it): a real click (XTest) on a key field puts the typing
// there, one on a field's eye shows what was typed, and the message's own OK
// still dismisses it.
TEST_F(InitialSetupTest, RealClicksReachTheFieldsAndTheirTogglesWhileAMessageShows) {
  openNewPodWizard();
  auto& form = wizard()->body().form();
  showSnackBar(form, initialStructureSnackbarMsg("Nightdial"), SnackBarTone::standard, std::chrono::seconds(60),
               std::string("OK"));
  auto* overlay = dynamic_cast<Gtk::Overlay*>(form.get_ancestor(Gtk::Overlay::get_type()));
  ASSERT_NE(overlay, nullptr);
  ASSERT_TRUE(test::pumpUntil([&] {
    auto* area = snackBarArea(*overlay);
    return area && area->get_child_revealed();
  }));
  const auto clickMiddleOf = [&](Gtk::Widget& widget) {
    ASSERT_TRUE(test::pumpUntil([&] { return widget.get_mapped() && widget.get_allocated_width() > 1; }));
    int x = 0;
    int y = 0;
    test::screenPosition(widget, x, y);
    ASSERT_TRUE(test::movePointer(x + widget.get_allocated_width() / 2, y + widget.get_allocated_height() / 2));
    ASSERT_TRUE(test::clickPointer());
  };
  for (Gtk::Entry* field : {&form.retypeField()->entry(), &form.keyField().entry()}) {
    SCOPED_TRACE(field->get_accessible()->get_name());
    clickMiddleOf(*field);
    EXPECT_TRUE(test::pumpUntil([&] { return field->has_focus(); }));
  }
  Gtk::Widget* eye = named("Show security key");
  ASSERT_NE(eye, nullptr);
  clickMiddleOf(*eye);
  EXPECT_TRUE(test::pumpUntil([&] { return form.keyField().entry().get_visibility(); }));
  Gtk::Button* ok = button("OK");
  ASSERT_NE(ok, nullptr);
  clickMiddleOf(*ok);
  EXPECT_TRUE(test::pumpUntil([&] { return shownSnackBarText(*overlay).empty(); }));
}

}  // namespace
}  // namespace nightdial
