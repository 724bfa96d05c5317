// The login flow as the login screen runs it, with a fake login side: the
// origin check before a login, a cached login reused, "Stay signed in",
// a cancelled busy dialog, a failed login and the secure-storage alert.
#include <gtest/gtest.h>

#include "frame/views/account/account_dialog.h"

#include <algorithm>

#include "frame/services/login/solid_login_auth_handler.h"
#include "frame/views/animation_dialog.h"
#include "frame/views/login/pod_button.h"
#include "frame/views/login/solid_server_field.h"
#include "tests/ui/login_fixture.h"

namespace nightdial {
namespace {

using std::chrono::milliseconds;

// Clicks through logins on the login screen and judges them by the page on top of the navigator,
// the calls the fake login side recorded, the preferences and the message shown. A test sets the
// fake's answers first, opens the panel with showPanel and then clicks. The work goes on in the
// main loop after the click, so results are awaited with pumpUntil before the recorded calls are
// read.
class LoginFlowTest : public test::LoginFixture {
 protected:
  /// The login screen with its panel, for a device that logged in before
  /// and chose to see the login page.
  void showPanel() {
    fakes.prefs->setBool("hearthkit.skipLogin", false);
    start();
    // A failed ASSERT here leaves only showPanel; the calling test runs on.
    ASSERT_TRUE(waitForPanel());
  }
  // Index of the first recorded call equal to `call`. A call that was not made gives the list's
  // size, which is past every real index, so an order check fails when its earlier call is
  // missing.
  std::size_t indexOf(const std::string& call) {
    const auto calls = loginSide.backend->calls();
    return static_cast<std::size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
  }
  // Finds the dialog by its style class among the visible toplevels, so a hidden one counts as
  // closed and gives null.
  Gtk::Window* busyDialog() {
    for (auto* w : Gtk::Window::list_toplevels())
      if (w->get_visible() && w->get_style_context()->has_class("nightdial-busy-dialog")) return w;
    return nullptr;
  }
};

TEST_F(LoginFlowTest, LoginToAnotherOriginDeletesTheStoredLoginFirstAndOpensTheBrowser) {
  rememberLogin("http://localhost:3000/alice/profile/card#me");
  // rememberLogin marks the stored login valid. It is switched off while the panel opens and on
  // again before the click, so that the click, not the start, meets a valid login.
  loginSide.backend->update([](test::FakeLoginBackend::State& s) { s.valid = false; });
  showPanel();
  loginSide.backend->update([](test::FakeLoginBackend::State& s) { s.valid = true; });
  login()->serverField().setText("http://127.0.0.1:3999");
  login()->loginButton().clicked();
  ASSERT_TRUE(test::pumpUntil([&] { return childOpen(); }));
  const auto calls = loginSide.backend->calls();
  // Shows that the call was made at all, since indexOf answers the size for a missing one.
  ASSERT_LT(indexOf("deleteLogIn"), calls.size());
  EXPECT_LT(indexOf("deleteLogIn"), indexOf("authenticate:http://127.0.0.1:3999"));
  EXPECT_TRUE(loginSide.backend->called("browser:http://127.0.0.1:3999"));
  EXPECT_EQ(fakes.prefs->getString("hearthkit_last_webid"), "http://localhost:3000/alice/profile/card#me");
}

TEST_F(LoginFlowTest, SameServerWithAValidLoginOpensNoBrowserAndSaysSo) {
  rememberLogin("http://localhost:3000/alice/profile/card#me");
  loginSide.backend->update([](test::FakeLoginBackend::State& s) { s.valid = false; });
  showPanel();
  loginSide.backend->update([](test::FakeLoginBackend::State& s) { s.valid = true; });
  login()->serverField().setText("http://localhost:3000/");
  login()->loginButton().clicked();
  ASSERT_TRUE(test::pumpUntil([&] { return message() == "Logged in with your previously saved session."; }));
  EXPECT_FALSE(childOpen()) << "the message shows a moment before the app opens";
  EXPECT_EQ(busyDialog(), nullptr);
  ASSERT_TRUE(test::pumpUntil([&] { return childOpen(); }));
  EXPECT_FALSE(loginSide.backend->called("deleteLogIn"));
  for (const auto& call : loginSide.backend->calls()) EXPECT_NE(call.rfind("browser:", 0), 0u) << call;
}

TEST_F(LoginFlowTest, UntickedStaySignedInAsksTheNextStartToForgetTheLogin) {
  showPanel();
  login()->staySignedInBox().set_active(false);
  // The tick box stores its choice at once, before Login is clicked; the request to clear the
  // session is checked only after the login.
  EXPECT_EQ(fakes.prefs->getBool(SolidLoginAuthHandler::staySignedInKey), false);
  login()->loginButton().clicked();
  ASSERT_TRUE(test::pumpUntil([&] { return childOpen(); }));
  EXPECT_EQ(fakes.prefs->getBool(SolidLoginAuthHandler::clearSessionKey), true);
}

TEST_F(LoginFlowTest, CancelledBusyDialogLeavesThePanelWhenTheLoginFinishesLater) {
  // Holds the fake login at its browser step until releaseBrowser, so the busy dialog stays up
  // long enough to be closed.
  loginSide.backend->update([](test::FakeLoginBackend::State& s) { s.browserWaits = true; });
  showPanel();
  login()->loginButton().clicked();
  ASSERT_TRUE(test::pumpUntil([&] { return busyDialog() != nullptr; }));
  ASSERT_TRUE(test::pumpUntil([&] { return message() == "Please complete the login process in your browser..."; }));
  // The window manager's close request counts as Cancel.
  GdkEvent* close = gdk_event_new(GDK_DELETE);
  // gdk_event_free drops a reference on the event's window, so the event needs one of its own.
  close->any.window = GDK_WINDOW(g_object_ref(busyDialog()->get_window()->gobj()));
  gtk_main_do_event(close);
  gdk_event_free(close);
  ASSERT_TRUE(test::pumpUntil([&] { return busyDialog() == nullptr; }));
  EXPECT_TRUE(login()->dialogCanceled());
  loginSide.backend->releaseBrowser();
  // A fixed pause, because the checks below are that nothing happens: the late result must neither
  // open the child nor store a WebID.
  test::pumpFor(milliseconds(500));
  EXPECT_FALSE(childOpen());
  ASSERT_NE(login(), nullptr);
  EXPECT_TRUE(login()->panelShown());
  EXPECT_FALSE(fakes.prefs->contains("hearthkit_last_webid"));
}

TEST_F(LoginFlowTest, FailedLoginExplainsWhyAndShowsAFreshLoginScreen) {
  loginSide.backend->update([](test::FakeLoginBackend::State& s) {
    // No WebID from the browser makes the login fail, and the diagnosis selects the reason given
    // in the message.
    s.browserWebId.reset();
    s.diagnosis = NetworkStatus::unknownHost;
  });
  showPanel();
  // Kept only to compare addresses: a failed login puts a new screen in place of this one, so it
  // must not be used after the click.
  auto* first = login();
  login()->serverField().setText("http://nowhere.localhost:3000");
  login()->loginButton().clicked();
  ASSERT_TRUE(test::pumpUntil([&] { return login() && login() != first && login()->panelShown(); }));
  EXPECT_EQ(message(),
            "Unable to authenticate with http://nowhere.localhost:3000. The internet is reachable but the server name "
            "nowhere.localhost cannot be found \u2014 check that the address is correct.");
  // The fresh screen replaced the failed one; had it been pushed on top, the depth would be 2.
  EXPECT_EQ(navigator.depth(), 1u);
}

TEST_F(LoginFlowTest, LockedKeyringAtLoginShowsTheSecureStorageAlert) {
  loginSide.backend->update([](test::FakeLoginBackend::State& s) {
    s.keyringError = "org.freedesktop.Secret.Error.IsLocked: KeyringLocked";
  });
  showPanel();
  login()->loginButton().clicked();
  Gtk::Window* alert = nullptr;
  // The assignment inside the condition keeps the dialog found by the last round for the checks
  // below.
  ASSERT_TRUE(test::pumpUntil([&] { return (alert = test::openWindowNamed("secure-storage-error")) != nullptr; }));
  EXPECT_EQ(alert->get_title(), "Cannot access secure storage");
  EXPECT_NE(test::findNamed(*alert, "OK"), nullptr);
  bool locked = false;
  // A std::function, since the lambda has to call itself to reach labels nested at any depth.
  // `locked` stays true once one label matches.
  std::function<void(Gtk::Widget&)> scan = [&](Gtk::Widget& w) {
    if (auto* label = dynamic_cast<Gtk::Label*>(&w))
      locked = locked || label->get_text().find("Your system keyring is locked") != Glib::ustring::npos;
    if (auto* c = dynamic_cast<Gtk::Container*>(&w)) c->forall([&](Gtk::Widget& child) { scan(child); });
  };
  scan(*alert);
  EXPECT_TRUE(locked);
  dynamic_cast<Gtk::Button*>(test::findNamed(*alert, "OK"))->clicked();
  EXPECT_TRUE(test::pumpUntil([&] { return test::openWindowNamed("secure-storage-error") == nullptr; }));
  // The keyring error stopped the login before it reached the server.
  EXPECT_FALSE(loginSide.backend->called("authenticate:http://localhost:3000"));
}

TEST_F(LoginFlowTest, TryAnotherWebIdEndsTheLoginOnTheDeviceAndLogsInAgain) {
  rememberLogin("http://localhost:3000/alice/profile/card#me");
  loginSide.backend->update([](test::FakeLoginBackend::State& s) {
    s.valid = false;
    s.browserWebId = "http://localhost:3000/bob/profile/card#me";
  });
  showPanel();
  login()->tryAnotherButton().clicked();
  login()->tryAnotherButton().clicked();  // ignored while the first runs
  ASSERT_TRUE(test::pumpUntil([&] { return childOpen(); }));
  const auto calls = loginSide.backend->calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "silentLogout"), 1);
  EXPECT_LT(indexOf("silentLogout"), indexOf("browser:http://localhost:3000"));
  // The other account's Pod is not known to be set up.
  EXPECT_LT(indexOf("clearPodStructureInitialised"), indexOf("silentLogout"));
  EXPECT_EQ(fakes.prefs->getString("hearthkit_last_webid"), "http://localhost:3000/bob/profile/card#me");
}

TEST_F(LoginFlowTest, RegisterOpensTheAccountDialogForTheDefaultServerWhenTheFieldIsEmpty) {
  showPanel();
  // Spaces alone count as an empty field, so the dialog names defaultServer from appConfig.
  login()->serverField().setText("  ");
  login()->registerButton().clicked();
  ASSERT_TRUE(test::pumpUntil([] { return AccountDialog::current() != nullptr; }));
  EXPECT_EQ(AccountDialog::current()->form().header().messageLabel().get_text(),
            "Create a new account on http://localhost:3000.\nEnter an email address, a password, and the name for "
            "your new Pod.");
  // Registering stays inside the app; no page is handed to the browser.
  EXPECT_TRUE(fakes.urlLauncher->launched.empty());
  AccountDialog::current()->form().cancel();
  EXPECT_TRUE(test::pumpUntil([] { return AccountDialog::current() == nullptr; }));
}

}  // namespace
}  // namespace nightdial
