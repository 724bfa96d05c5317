// The login panel in a real window under openbox: its layouts by width,
// the buttons' rows, the server field with its completion and memory, the
// known-servers list, the theme toggle and the keyboard order, driven with
// real key presses (XTEST through xdotool).
#include <gtest/gtest.h>

#include "frame/views/account/account_dialog.h"

#include <cstdlib>

#include "frame/views/login/pod_button.h"
#include "frame/views/login/solid_server_field.h"
#include "frame/views/theme/solid_theme_notifier.h"
#include "tests/ui/gtk_test_window.h"
#include "tests/ui/login_fixture.h"

namespace nightdial {
namespace {

using std::chrono::milliseconds;

class LoginScreenTest : public test::LoginFixture {
 protected:
  void SetUp() override {
    setenv("NIGHTDIAL_KNOWN_SERVERS",
           "http://localhost:3000,http://solid-a.localhost:3000,http://solid-b.localhost:3000,"
           "http://pods.localhost:3000",
           1);
    LoginFixture::SetUp();
  }
  void TearDown() override {
    LoginFixture::TearDown();
    unsetenv("NIGHTDIAL_KNOWN_SERVERS");
  }
  void showPanel(int width = 1200) {
    fakes.prefs->setBool("hearthkit.skipLogin", false);
    window->set_default_size(width, 800);
    start();
    ASSERT_TRUE(waitForPanel());
    ASSERT_TRUE(test::pumpUntil([&] { return window->get_allocated_width() == width; }));
    test::pumpFor(milliseconds(100));
  }
  /// Makes the window the one that receives the keyboard.
  void focusWindow() {
    window->present();
    ASSERT_TRUE(test::pumpUntil([&] { return window->has_toplevel_focus(); }, milliseconds(3000)));
  }
  void keys(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    ASSERT_TRUE(test::runTool(argv));
    test::pumpFor(milliseconds(150));
  }
  Gtk::Widget* focused() { return window->get_focus(); }
  /// Whether the field comes to read `want` once the keys sent are taken;
  /// a busy machine may need more than the fixed pause after them.
  bool textBecomes(Gtk::Entry& entry, const std::string& want) {
    return test::pumpUntil([&] { return entry.get_text() == want; }, milliseconds(3000));
  }
  int xOf(Gtk::Widget& widget) {
    int x = 0, y = 0;
    widget.translate_coordinates(*window, 0, 0, x, y);
    return x;
  }
};

TEST_F(LoginScreenTest, WidthDecidesPictureBesidePanelOrBehindItAndTheMargins) {
  struct Case {
    int width;
    bool sideBySide;
    int cardX;      // where the panel column's card begins
    int cardWidth;  // and how wide it is
  };
  // The card sits inside the margins; its shadow takes 16 of them.
  const std::vector<Case> cases{{1200, true, 700 + 60 - 16 + 16, 500 - 120}, {1000, false, 250, 500},
                                {700, false, 35, 630}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    window->resize(c.width, 800);
    if (!login()) showPanel(c.width);
    ASSERT_TRUE(test::pumpUntil([&] { return window->get_allocated_width() == c.width; }));
    test::pumpFor(milliseconds(150));
    EXPECT_EQ(login()->layout().sideBySide, c.sideBySide);
    auto& card = login()->card();
    // The scroll view holds the card with room for the shadow on each side.
    EXPECT_NEAR(xOf(card) + 16, c.cardX, 1);
    EXPECT_NEAR(card.get_allocated_width() - 32, c.cardWidth, 1);
    EXPECT_EQ(login()->picture().get_allocated_width(), c.width);
  }
}

TEST_F(LoginScreenTest, ClockSitsBesideLoginAndRegisterStartsTheSecondRowBesideAnEmptySlot) {
  showPanel();
  auto& grid = login()->buttonGrid();
  auto holds = [](Gtk::Widget* cell, Gtk::Widget& button) { return cell && button.is_ancestor(*cell); };
  EXPECT_TRUE(holds(grid.get_child_at(0, 0), login()->loginButton()));
  ASSERT_NE(login()->continueButton(), nullptr);
  EXPECT_TRUE(holds(grid.get_child_at(1, 0), *login()->continueButton()));
  EXPECT_TRUE(holds(grid.get_child_at(0, 1), login()->registerButton()));
  ASSERT_NE(grid.get_child_at(1, 1), nullptr);
  EXPECT_EQ(grid.get_child_at(1, 1)->get_name(), "empty-slot");
  for (const char* name : {"Login", "Clock", "Register", "Solid Server", "Known servers", "Stay signed in",
                           "Try another WebID"}) {
    EXPECT_NE(test::findNamed(*window, name), nullptr) << name;
  }
  EXPECT_EQ(login()->titleLabel().get_text(), "Nightdial\nPrivacy-First Fullscreen Clock");
  EXPECT_EQ(login()->versionLabel().get_text().substr(0, 8), "Version ");
}

TEST_F(LoginScreenTest, TabMovesLoginClockRegisterThenTheServerField) {
  showPanel();
  focusWindow();
  ASSERT_TRUE(test::pumpUntil([&] { return focused() == &login()->loginButton(); }));
  // Each press, and the focus it should bring.
  const std::vector<std::pair<std::string, Gtk::Widget*>> steps{
      {"Tab", login()->continueButton()},
      {"Tab", &login()->registerButton()},
      {"Tab", &login()->serverField().entry()},
      {"shift+Tab", &login()->registerButton()},
  };
  for (const auto& [key, expected] : steps) {
    keys({"key", key});
    EXPECT_TRUE(test::pumpUntil([&, expected = expected] { return focused() == expected; }, milliseconds(2000)))
        << key << " gave " << (focused() ? focused()->get_accessible()->get_name().raw() : std::string("nothing"));
  }
  // Space presses the focused button: Register opens the Create Account
  // dialog for the server in the field.
  login()->serverField().entry().set_text("  http://localhost:3000  ");
  keys({"key", "space"});
  ASSERT_TRUE(test::pumpUntil([&] { return AccountDialog::current() != nullptr; }, milliseconds(2000)));
  EXPECT_EQ(AccountDialog::current()->get_title(), "Create Account");
  EXPECT_EQ(AccountDialog::current()->form().header().messageLabel().get_text(),
            "Create a new account on http://localhost:3000.\nEnter an email address, a password, and the name for "
            "your new Pod.");
  EXPECT_TRUE(fakes.urlLauncher->launched.empty());
  keys({"key", "Escape"});
  EXPECT_TRUE(test::pumpUntil([&] { return AccountDialog::current() == nullptr; }, milliseconds(2000)));
}

TEST_F(LoginScreenTest, TypingAKnownPrefixCompletesItAndSelectsTheCompletion) {
  showPanel();
  focusWindow();
  auto& entry = login()->serverField().entry();
  entry.grab_focus();
  entry.set_text("");
  test::pumpFor(milliseconds(100));
  keys({"type", "--delay", "20", "http://solid-a"});
  EXPECT_TRUE(textBecomes(entry, "http://solid-a.localhost:3000")) << entry.get_text();
  int start = 0, end = 0;
  ASSERT_TRUE(entry.get_selection_bounds(start, end));
  EXPECT_EQ(start, 14);
  EXPECT_EQ(end, 29);
  EXPECT_EQ(fakes.prefs->getString(SolidServerField::lastServerKey), "http://solid-a.localhost:3000");
  // Deleting the completion leaves what was typed: completing again would
  // put the deleted letters straight back.
  keys({"key", "BackSpace"});
  EXPECT_TRUE(textBecomes(entry, "http://solid-a")) << entry.get_text();
  // Typing on goes past every known server; a prefix two share stays.
  keys({"type", "x"});
  EXPECT_TRUE(textBecomes(entry, "http://solid-ax")) << entry.get_text();
  keys({"key", "ctrl+a", "BackSpace"});
  keys({"type", "--delay", "20", "http://solid-"});
  EXPECT_TRUE(textBecomes(entry, "http://solid-")) << entry.get_text() << ": shared by two known servers";
}

TEST_F(LoginScreenTest, ClearingTheFieldKeepsTheLastAddress) {
  showPanel();
  focusWindow();
  auto& entry = login()->serverField().entry();
  entry.grab_focus();
  entry.set_text("http://pods.localhost:3000");
  EXPECT_EQ(fakes.prefs->getString(SolidServerField::lastServerKey), "http://pods.localhost:3000");
  keys({"key", "ctrl+a", "BackSpace"});
  EXPECT_EQ(entry.get_text(), "");
  EXPECT_EQ(fakes.prefs->getString(SolidServerField::lastServerKey), "http://pods.localhost:3000");
  // A new screen starts with the remembered address.
  navigator.replaceAll(std::make_unique<SolidLogin>(appConfig()));
  ASSERT_TRUE(waitForPanel());
  EXPECT_EQ(login()->serverField().text(), "http://pods.localhost:3000");
}

TEST_F(LoginScreenTest, KnownServersListChoosesAnAddressAndGivesTheFieldTheFocus) {
  showPanel();
  focusWindow();
  auto& field = login()->serverField();
  field.listButton().grab_focus();
  keys({"key", "Return"});
  ASSERT_TRUE(test::pumpUntil([&] { return field.listOpen(); }, milliseconds(3000)));
  EXPECT_EQ(field.list().get_children().size(), 4u);
  field.list().get_row_at_index(3)->activate();
  EXPECT_TRUE(test::pumpUntil([&] { return !field.listOpen(); }, milliseconds(3000)));
  EXPECT_EQ(field.text(), "http://pods.localhost:3000");
  EXPECT_TRUE(test::pumpUntil([&] { return focused() == &field.entry(); }, milliseconds(3000)));
  EXPECT_EQ(fakes.prefs->getString(SolidServerField::lastServerKey), "http://pods.localhost:3000");
}

TEST_F(LoginScreenTest, ThemeToggleShowsTheModeAPressBringsAndTheColourSetsFollow) {
  showPanel();
  // The desktop is light and the mode system: a press brings dark.
  EXPECT_EQ(login()->themeToggle().get_accessible()->get_name(), "Switch to Dark Mode");
  EXPECT_FALSE(login()->dark());
  login()->themeToggle().clicked();
  test::pumpFor(milliseconds(100));
  EXPECT_EQ(solidThemeNotifier().themeMode(), ThemeMode::dark);
  EXPECT_TRUE(login()->dark());
  EXPECT_EQ(login()->themeToggle().get_accessible()->get_name(), "Switch to System Mode");
  solidThemeNotifier().setThemeMode(ThemeMode::system);
}

}  // namespace
}  // namespace nightdial
