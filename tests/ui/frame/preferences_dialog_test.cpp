// The Settings dialog over a real scaffold, driven with real pointer and
// key events (XTEST through xdotool): dragging a row by its handle, Alt+Up
// and Alt+Down, the toggles, Save, Cancel and Escape, Default, an invalid
// window size, the login page choice, and Tab through every control.
// Saves preferences-dialog.png for a person to look at.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frame/services/login/solid_skip_login.h"
#include "frame/services/solid_window_size.h"
#include "frame/views/app_bar/dynamic_overflow_menu.h"
#include "frame/views/icons/material_icon.h"
#include "frame/views/markdown_tooltip.h"
#include "frame/views/settings/solid_preferences_dialog.h"
#include "tests/ui/frame/frame_ui_helpers.h"
#include "tests/ui/frame/scaffold_fixture.h"
#include "tests/ui/gtk_test_window.h"
#include "tests/ui/screenshot_support.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;
using Ids = std::vector<std::string>;

// One button as the preferences hold it. The defaulted comparison covers every field, so comparing
// two lists checks the sequence, both flags and the order numbers together.
struct Stored {
  std::string id;
  bool showInOverflow;
  bool isVisible;
  long long order;
  bool operator==(const Stored&) const = default;
};

// Makes a failed comparison readable, for example "about bar hidden 999999".
[[maybe_unused]] std::ostream& operator<<(std::ostream& out, const Stored& s) {
  return out << s.id << (s.showInOverflow ? " overflow" : " bar") << (s.isVisible ? " shown " : " hidden ") << s.order;
}

// The tests act on the dialog through its widgets or through xdotool, then compare three places:
// the rows on screen, the stored preferences and the app bar. Input from xdotool arrives through
// the X server some time after the tool returns, so its effects are mostly awaited with soon() and
// not checked straight away.
class PreferencesDialogTest : public test::ScaffoldTest {
 protected:
  static void SetUpTestSuite() { test::initGtkmm(); }

  PreferencesDialogTest() {
    // The skip setting is static and outlives a test, so it is cleared before and after each one.
    SolidSkipLogin::resetForTests();
    // As this app configures it: the login page is skipped by default.
    SolidSkipLogin::atStartup(true, true);
  }
  ~PreferencesDialogTest() override {
    // A test that stopped early may leave its dialog open. The dialog's callback writes to this
    // fixture, so it is cancelled, and given time to go, before the fixture does.
    if (auto* dialog = SolidPreferencesDialog::current()) dialog->cancel();
    test::pumpFor(30ms);
    SolidSkipLogin::resetForTests();
  }

  /// A wide scaffold whose buttons are stored, and the dialog over it,
  /// shown and holding the keyboard focus.
  SolidPreferencesDialog& openDialog() {
    // A second call in the same test reuses the scaffold, so the reopened dialog shows what the
    // first one stored.
    if (!scaffold) {
      scaffold = &open(800);
      settle();
    }
    // The callback counts every closing, by Save as well as by Cancel or Escape. Tests that open
    // two dialogs therefore wait for 1 and then 2.
    auto* dialog = SolidPreferencesDialog::show(*scaffold, [this] { ++closed; });
    EXPECT_NE(dialog, nullptr);
    // Keys from xdotool go to whichever window has the keyboard, so typing before the dialog is
    // active would miss it.
    EXPECT_TRUE(test::pumpUntil([&] { return dialog->get_mapped() && dialog->is_active(); }));
    test::pumpFor(200ms);
    return *dialog;
  }

  // Reads the preferences themselves and not the dialog, so it shows what has really been saved.
  // With nothing stored the list is empty.
  std::vector<Stored> stored() {
    std::vector<Stored> items;
    const auto text = prefs->getString(SolidPreferencesNotifier::actionsKey);
    if (!text) return items;
    for (const auto& item : nlohmann::json::parse(*text))
      items.push_back({item["id"], item["showInOverflow"], item["isVisible"], item["order"]});
    return items;
  }

  // The sequence as the section keeps it. Tests compare it with shownRowIds, which asks the list
  // widget, to catch the two drifting apart.
  static Ids rowIds(SolidPreferencesDialog& dialog) {
    Ids ids;
    for (auto* row : dialog.buttonOrder().rows()) ids.push_back(row->id());
    return ids;
  }
  /// The rows from top to bottom as the list lays them out.
  static Ids shownRowIds(SolidPreferencesDialog& dialog) {
    Ids ids;
    // The list gives null for an index past its last row, which ends the loop.
    for (int i = 0; auto* row = dialog.buttonOrder().list()->get_row_at_index(i); ++i)
      ids.push_back(static_cast<SolidPreferencesButtonItem*>(row)->id());
    return ids;
  }

  static void xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    // Inside a helper a failed assertion marks the test as failed but only leaves the helper; the
    // test itself goes on.
    ASSERT_TRUE(test::runTool(argv));
    // The tool returns before GTK has seen the input, so the main loop runs for a moment to take
    // it in.
    test::pumpFor(120ms);
  }
  /// The middle of `widget` on the screen.
  static std::pair<int, int> middleOf(Gtk::Widget& widget) {
    int x = 0, y = 0;
    test::screenPosition(widget, x, y);
    return {x + widget.get_allocated_width() / 2, y + widget.get_allocated_height() / 2};
  }
  /// Moves the real pointer. Not with --sync, which waits for ever when
  /// the pointer is already there.
  static void pointTo(int x, int y) { xdotool({"mousemove", std::to_string(x), std::to_string(y)}); }
  // The tool clicks wherever the pointer is, so it must be moved first.
  static void clickOn(Gtk::Widget& widget) {
    const auto [x, y] = middleOf(widget);
    pointTo(x, y);
    xdotool({"click", "1"});
  }
  /// Presses the pointer on `widget`, moves it by `dy` in small steps and
  /// lets go.
  static void dragBy(Gtk::Widget& widget, int dy) {
    // The start is measured once, before the press, because the widget moves along with the drag
    // and later readings would shift.
    const auto [x, y] = middleOf(widget);
    pointTo(x, y);
    xdotool({"mousedown", "1"});
    const int steps = 6;
    // For a dy of -60 the pointer goes 10 pixels up at a time. Multiplying before dividing makes
    // the last step land exactly on dy, even when dy is no multiple of 6.
    for (int i = 1; i <= steps; ++i) pointTo(x, y + dy * i / steps);
    xdotool({"mouseup", "1"});
  }
  /// Waits (on a busy machine) until the events sent have had their effect.
  static bool soon(const std::function<bool()>& done) { return test::pumpUntil(done, 3000ms); }

  /// `widget` as the screen shows it, for a person to look at.
  static void shoot(Gtk::Widget& widget, const std::string& file) {
    int x = 0, y = 0;
    test::screenPosition(widget, x, y);
    test::takeScreenshot(file, x, y, widget.get_allocated_width(), widget.get_allocated_height());
  }
  // Gives the accessible name of the focused control, or an empty string when nothing has the
  // focus.
  static std::string focusedName(Gtk::Window& window) {
    auto* focus = window.get_focus();
    return focus ? focus->get_accessible()->get_name().raw() : "";
  }

  SolidScaffold* scaffold = nullptr;
  // How many times a dialog opened by this test has closed.
  int closed = 0;
};

TEST_F(PreferencesDialogTest, ShowsItsFourSectionsTextsAndButtons) {
  auto& dialog = openDialog();
  EXPECT_EQ(dialog.get_title(), "Settings");
  EXPECT_TRUE(dialog.get_modal());
  EXPECT_EQ(shownRowIds(dialog), (Ids{"theme_toggle", "action_0", "action_1", "about"}));
  EXPECT_EQ(rowIds(dialog), shownRowIds(dialog));
  for (const char* text : {"Button Order", "Menu Layout", "Window Size", "Login Page",
                           SolidPreferencesButtonOrderSection::intro, SolidSettingsMenuSection::intro,
                           SolidSettingsLoginSection::intro}) {
    bool found = false;
    test::forEachWidget(dialog, [&](Gtk::Widget& w) {
      // Only a mapped label counts, so a text that exists but is hidden does not pass.
      if (auto* label = dynamic_cast<Gtk::Label*>(&w); label && label->get_mapped() && label->get_text() == text)
        found = true;
    });
    EXPECT_TRUE(found) << text;
  }
  EXPECT_EQ(dialog.buttonOrder().get_allocated_width(), SolidPreferencesDialog::contentWidth);

  // Rows exactly 60 high; the row's title is its icon with the label in bold.
  auto* about = dialog.buttonOrder().row("about");
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->get_allocated_height(), SolidPreferencesButtonItem::height);
  EXPECT_EQ(about->titleIcon().name(), "info_outline");
  EXPECT_EQ(about->titleIcon().size(), 20);
  EXPECT_EQ(about->titleTooltip().message(), "**About**");
  // A tooltip that already has its own bold title is kept as it is, not wrapped in a second pair
  // of asterisks.
  EXPECT_EQ(SolidPreferencesButtonItem::titleTooltipFor("**Fullscreen**\n\nFill the screen."),
            "**Fullscreen**\n\nFill the screen.");
  EXPECT_EQ(about->visibilityIcon().name(), "visibility");
  EXPECT_EQ(about->visibilityTooltip().message(), SolidPreferencesButtonItem::hideTooltip);
  EXPECT_EQ(about->placementIcon().name(), "push_pin");
  EXPECT_EQ(about->placementTooltip().message(), SolidPreferencesButtonItem::toOverflowTooltip);
  EXPECT_EQ(dialog.menuSection().bottomBarSwitch().get_accessible()->get_name(), "Show menu in bottom bar");
  ASSERT_NE(dialog.loginSection(), nullptr);
  EXPECT_EQ(dialog.loginSection()->tooltip().message(), SolidSettingsLoginSection::switchTooltip);
  // Skipped by default, so the login page is off.
  EXPECT_FALSE(dialog.loginSection()->loginPageSwitch().get_active());
  EXPECT_TRUE(dialog.menuSection().bottomBarSwitch().get_active());

  // Default at the start; Cancel, then the filled Save, at the end.
  int dx = 0, cx = 0, sx = 0, y = 0;
  test::screenPosition(dialog.defaultButton(), dx, y);
  test::screenPosition(dialog.cancelButton(), cx, y);
  test::screenPosition(dialog.saveButton(), sx, y);
  EXPECT_LT(dx, cx);
  EXPECT_LT(cx, sx);
  // The gap from the right edge of Cancel to the left edge of Save.
  EXPECT_EQ(sx - (cx + dialog.cancelButton().get_allocated_width()), 8);
  EXPECT_TRUE(dialog.saveButton().get_style_context()->has_class("suggested-action"));

  shoot(dialog, "preferences-dialog.png");

  dialog.cancel();
  EXPECT_EQ(closed, 1);
  ASSERT_TRUE(test::pumpUntil([] { return SolidPreferencesDialog::current() == nullptr; }));
}

TEST_F(PreferencesDialogTest, DraggingAHandleMovesTheRowAndSaveStoresTheNewSequence) {
  auto& dialog = openDialog();
  auto* desktop = dialog.buttonOrder().row("action_1");
  ASSERT_NE(desktop, nullptr);
  EXPECT_EQ(desktop->get_accessible()->get_name(), "Desktop Clock");

  // Pressing elsewhere on the row and moving carries nothing.
  dragBy(desktop->titleIcon(), -SolidPreferencesButtonItem::height);
  EXPECT_EQ(shownRowIds(dialog), (Ids{"theme_toggle", "action_0", "action_1", "about"}));

  // Desktop Clock above Fullscreen, by its handle.
  dragBy(desktop->handle(), -SolidPreferencesButtonItem::height);
  EXPECT_TRUE(soon([&] { return shownRowIds(dialog) == Ids{"theme_toggle", "action_1", "action_0", "about"}; }));
  EXPECT_EQ(rowIds(dialog), shownRowIds(dialog));
  // Past the ends it stops at the first place.
  dragBy(desktop->handle(), -5 * SolidPreferencesButtonItem::height);
  EXPECT_TRUE(soon([&] { return shownRowIds(dialog) == Ids{"action_1", "theme_toggle", "action_0", "about"}; }));
  dragBy(desktop->handle(), SolidPreferencesButtonItem::height);
  EXPECT_TRUE(soon([&] { return shownRowIds(dialog) == Ids{"theme_toggle", "action_1", "action_0", "about"}; }));
  // Nothing is stored before Save.
  EXPECT_EQ(stored()[1].id, "action_0");

  clickOn(dialog.saveButton());
  EXPECT_TRUE(soon([&] { return closed == 1; }));
  // After a drag, Save numbers the rows afresh from 0 in their new sequence.
  EXPECT_EQ(stored(), (std::vector<Stored>{{"theme_toggle", false, true, 0},
                                           {"action_1", false, true, 1},
                                           {"action_0", false, true, 2},
                                           {"about", false, true, 3}}));
  settle();
  // The app bar takes up the saved sequence without being opened again.
  EXPECT_EQ(scaffold->appBar()->trailingIds(), (Ids{"theme_toggle", "action_1", "action_0", "about"}));
}

TEST_F(PreferencesDialogTest, AltUpAndAltDownMoveTheFocusedRow) {
  auto& dialog = openDialog();
  auto* fullscreen = dialog.buttonOrder().row("action_0");
  ASSERT_NE(fullscreen, nullptr);
  // From one of the row's toggles and from the row itself.
  fullscreen->visibilityButton().grab_focus();
  xdotool({"key", "alt+Down"});
  EXPECT_TRUE(soon([&] { return shownRowIds(dialog) == Ids{"theme_toggle", "action_1", "action_0", "about"}; }));
  EXPECT_EQ(dialog.get_focus(), &fullscreen->visibilityButton()) << "the focus stays with the moved row";
  // The row is third now. The first of these presses takes it to the last place and the second has
  // nowhere left to go.
  xdotool({"key", "alt+Down"});
  xdotool({"key", "alt+Down"});
  EXPECT_TRUE(soon([&] { return shownRowIds(dialog) == Ids{"theme_toggle", "action_1", "about", "action_0"}; }));
  // The expected sequence is already reached, so extra time is given for a wrong further move to
  // show up.
  test::pumpFor(200ms);
  EXPECT_EQ(shownRowIds(dialog), (Ids{"theme_toggle", "action_1", "about", "action_0"})) << "stops at the end";
  fullscreen->grab_focus();
  // Four presses for three places: from the fourth place to the first, with the last press doing
  // nothing.
  xdotool({"key", "alt+Up"});
  xdotool({"key", "alt+Up"});
  xdotool({"key", "alt+Up"});
  xdotool({"key", "alt+Up"});
  EXPECT_TRUE(soon([&] { return shownRowIds(dialog) == Ids{"action_0", "theme_toggle", "action_1", "about"}; }));
  // Up and Down alone only move the focus.
  xdotool({"key", "Down"});
  EXPECT_EQ(shownRowIds(dialog), (Ids{"action_0", "theme_toggle", "action_1", "about"}));
  xdotool({"key", "Escape"});
  EXPECT_TRUE(soon([&] { return closed == 1; }));
  EXPECT_EQ(stored()[0].id, "theme_toggle") << "Escape stores nothing";
}

TEST_F(PreferencesDialogTest, TogglesTurnVisibilityAndPlacementOverAndHidingAboutTakesItOffBarAndMenu) {
  auto& dialog = openDialog();
  auto* about = dialog.buttonOrder().row("about");
  ASSERT_NE(about, nullptr);
  // The name says what pressing the button would do, so it changes to "Show About" once the button
  // is hidden.
  EXPECT_EQ(about->visibilityButton().get_accessible()->get_name(), "Hide About");
  clickOn(about->visibilityButton());
  EXPECT_TRUE(soon([&] { return about->visibilityIcon().name() == "visibility_off"; }));
  EXPECT_EQ(about->visibilityTooltip().message(), SolidPreferencesButtonItem::showTooltip);
  EXPECT_EQ(about->visibilityButton().get_accessible()->get_name(), "Show About");

  auto* theme = dialog.buttonOrder().row("theme_toggle");
  clickOn(theme->placementButton());
  EXPECT_TRUE(soon([&] { return theme->placementIcon().name() == "more_vert"; }));
  EXPECT_EQ(theme->placementTooltip().message(), SolidPreferencesButtonItem::toBarTooltip);
  // Space on the focused toggle turns it back.
  theme->placementButton().grab_focus();
  xdotool({"key", "space"});
  EXPECT_TRUE(soon([&] { return theme->placementIcon().name() == "push_pin"; }));
  xdotool({"key", "space"});
  EXPECT_TRUE(soon([&] { return theme->placementIcon().name() == "more_vert"; }));
  shoot(*dialog.buttonOrder().list(), "preferences-dialog-toggled.png");

  clickOn(dialog.saveButton());
  // The numbers are written as they were: about has 999999 here, whereas a save after a drag
  // writes 0 to 3.
  EXPECT_EQ(stored(), (std::vector<Stored>{{"theme_toggle", true, true, 0},
                                           {"action_0", false, true, 1},
                                           {"action_1", false, true, 2},
                                           {"about", false, false, 999999}}))
      << "toggling renumbers nothing";
  settle();
  EXPECT_EQ(scaffold->appBar()->trailingIds(), (Ids{"theme_toggle", "action_0", "action_1"})) << "on a wide bar";
  // On the wide bar even the button meant for the overflow menu has its place. Narrowing to 500
  // moves it into the menu, and the hidden about must turn up in neither.
  ASSERT_TRUE(window().resizeTo(*scaffold, 500, 480));
  auto* overflow = dynamic_cast<DynamicOverflowMenu*>(scaffold->appBar()->trailingItem("overflow"));
  ASSERT_NE(overflow, nullptr);
  Ids entries;
  for (const auto& entry : overflow->entries()) entries.push_back(entry.id);
  EXPECT_EQ(entries, (Ids{"theme_toggle"}));

  // Opened again, the dialog starts from what was stored.
  auto& again = openDialog();
  EXPECT_EQ(again.buttonOrder().row("about")->visibilityIcon().name(), "visibility_off");
  EXPECT_EQ(again.buttonOrder().row("theme_toggle")->placementIcon().name(), "more_vert");
}

TEST_F(PreferencesDialogTest, CancelAndEscapeStoreNothing) {
  auto& dialog = openDialog();
  const auto before = stored();
  // One change in each section, so that a section which stored its value too early would be
  // noticed.
  dialog.buttonOrder().move(0, 3);
  dialog.buttonOrder().row("about")->visibilityButton().clicked();
  dialog.menuSection().bottomBarSwitch().set_active(false);
  dialog.loginSection()->loginPageSwitch().set_active(true);
  dialog.windowSizeSection().widthField().set_text("1000");
  clickOn(dialog.cancelButton());
  EXPECT_TRUE(soon([&] { return closed == 1; }));
  EXPECT_EQ(stored(), before);
  // The keys must be absent, not merely hold the old values: nothing was written at all.
  EXPECT_FALSE(prefs->contains(SolidPreferencesNotifier::menuKey));
  EXPECT_FALSE(prefs->contains(SolidSkipLogin::key));
  EXPECT_FALSE(SolidWindowSize::saved());
  EXPECT_TRUE(SolidSkipLogin::skipping());

  auto& again = openDialog();
  EXPECT_EQ(shownRowIds(again), (Ids{"theme_toggle", "action_0", "action_1", "about"}));
  EXPECT_TRUE(again.menuSection().bottomBarSwitch().get_active());
  // The same again for Escape, which must discard a change just as Cancel does.
  again.buttonOrder().move(3, 0);
  xdotool({"key", "Escape"});
  EXPECT_TRUE(soon([&] { return closed == 2; }));
  EXPECT_EQ(stored(), before);
  ASSERT_TRUE(test::pumpUntil([] { return SolidPreferencesDialog::current() == nullptr; }));
}

TEST_F(PreferencesDialogTest, DefaultFillsTheDefaultsAndOnlyTheWindowSizeResetStaysAfterCancel) {
  // Every setting starts away from its default, so that each thing Default resets can be seen to
  // change.
  prefs->setString(SolidPreferencesNotifier::actionsKey,
                   R"([{"id":"about","label":"About","showInOverflow":true,"isVisible":false,"order":0},)"
                   R"({"id":"action_1","label":"Desktop Clock","showInOverflow":false,"isVisible":true,"order":1},)"
                   R"({"id":"theme_toggle","label":"Theme Toggle","showInOverflow":true,"isVisible":true,"order":2},)"
                   R"({"id":"action_0","label":"Fullscreen","showInOverflow":false,"isVisible":false,"order":3}])");
  prefs->setBool(SolidPreferencesNotifier::menuKey, false);
  prefs->setBool(SolidSkipLogin::key, false);
  // The constructor has already run the start-up step, so it is repeated here to take in the value
  // of false stored just above.
  SolidSkipLogin::resetForTests();
  SolidSkipLogin::atStartup(true, true);
  prefs->setDouble(SolidWindowSize::widthKey, 1000);
  prefs->setDouble(SolidWindowSize::heightKey, 700);
  prefs->setBool(SolidWindowSize::rememberKey, false);
  const auto before = stored();
  // Makes sure the buttons written above are what is being read, before the test relies on them.
  ASSERT_EQ(before.size(), 4u);

  auto& dialog = openDialog();
  EXPECT_EQ(shownRowIds(dialog), (Ids{"about", "action_1", "theme_toggle", "action_0"}));
  EXPECT_FALSE(dialog.menuSection().bottomBarSwitch().get_active());
  EXPECT_TRUE(dialog.loginSection()->loginPageSwitch().get_active());
  EXPECT_FALSE(dialog.windowSizeSection().rememberSwitch().get_active());

  clickOn(dialog.defaultButton());
  EXPECT_TRUE(soon([&] { return shownRowIds(dialog) == Ids{"theme_toggle", "action_0", "action_1", "about"}; }));
  for (const auto& item : dialog.buttonOrder().buttons()) {
    EXPECT_TRUE(item.isVisible) << item.id;
    EXPECT_FALSE(item.showInOverflow) << item.id;
  }
  for (auto* row : dialog.buttonOrder().rows()) {
    EXPECT_EQ(row->visibilityIcon().name(), "visibility") << row->id();
    EXPECT_EQ(row->placementIcon().name(), "push_pin") << row->id();
  }
  EXPECT_TRUE(dialog.menuSection().bottomBarSwitch().get_active());
  EXPECT_FALSE(dialog.loginSection()->loginPageSwitch().get_active()) << "the app skips the login page by default";
  EXPECT_TRUE(dialog.windowSizeSection().rememberSwitch().get_active());
  // The window size is reset at once...
  EXPECT_FALSE(SolidWindowSize::saved());
  EXPECT_EQ(prefs->getBool(SolidWindowSize::rememberKey), true);

  // ...and stays so after Cancel, which keeps everything else as it was.
  clickOn(dialog.cancelButton());
  EXPECT_TRUE(soon([&] { return closed == 1; }));
  EXPECT_EQ(stored(), before);
  EXPECT_EQ(prefs->getBool(SolidPreferencesNotifier::menuKey), false);
  EXPECT_EQ(prefs->getBool(SolidSkipLogin::key), false);
  // The login page is back to the stored choice, although the dialog showed the default before
  // Cancel.
  EXPECT_FALSE(SolidSkipLogin::skipping());
  EXPECT_FALSE(SolidWindowSize::saved());
  EXPECT_TRUE(SolidWindowSize::remembering());

  // Default then Save stores the defaults.
  auto& again = openDialog();
  clickOn(again.defaultButton());
  // Cancel had kept the stored value of false, so the switch turning on shows that Default has
  // taken effect and Save may be pressed.
  EXPECT_TRUE(soon([&] { return again.menuSection().menuInBottomBar(); }));
  clickOn(again.saveButton());
  EXPECT_TRUE(soon([&] { return closed == 2; }));
  EXPECT_EQ(stored(), (std::vector<Stored>{{"theme_toggle", false, true, 0},
                                           {"action_0", false, true, 1},
                                           {"action_1", false, true, 2},
                                           {"about", false, true, 3}}));
  EXPECT_EQ(prefs->getBool(SolidPreferencesNotifier::menuKey), true);
  EXPECT_TRUE(SolidSkipLogin::skipping());
  // The stored false has to go for the default to apply again. Save removes the key rather than
  // writing true.
  EXPECT_FALSE(prefs->contains(SolidSkipLogin::key)) << "the default is not stored";
}

TEST_F(PreferencesDialogTest, AnInvalidWindowSizeKeepsTheDialogOpenAndStoresNothing) {
  auto& dialog = openDialog();
  const auto before = stored();
  dialog.buttonOrder().move(2, 1);
  dialog.menuSection().bottomBarSwitch().set_active(false);
  dialog.loginSection()->loginPageSwitch().set_active(true);
  auto& width = dialog.windowSizeSection().widthField();
  width.grab_focus();
  // Selects the whole text, so that typing replaces the old width instead of adding to it.
  width.select_region(0, -1);
  xdotool({"type", "50"});
  EXPECT_TRUE(soon([&] { return width.get_text() == "50"; }));
  // Enter in the field is Save.
  EXPECT_EQ(dialog.get_default_widget(), &dialog.saveButton());
  // Relies on Save being the dialog's default widget, which the check above makes sure of.
  xdotool({"key", "Return"});
  // A button activated by a key shows itself pressed for a moment first.
  test::pumpUntil([&] { return dialog.windowSizeSection().widthError().has_value(); }, 1000ms);
  EXPECT_EQ(dialog.windowSizeSection().widthError(), "At least 100");
  EXPECT_EQ(SolidPreferencesDialog::current(), &dialog);
  EXPECT_TRUE(dialog.get_visible());
  EXPECT_EQ(closed, 0);
  clickOn(dialog.saveButton());
  EXPECT_EQ(closed, 0);
  // Saving is all or nothing: one bad width also holds back the valid changes made in the other
  // three sections.
  EXPECT_EQ(stored(), before);
  EXPECT_FALSE(prefs->contains(SolidPreferencesNotifier::menuKey));
  EXPECT_FALSE(prefs->contains(SolidSkipLogin::key));
  EXPECT_TRUE(SolidSkipLogin::skipping());

  // Mended, Save goes through.
  width.set_text("1000");
  clickOn(dialog.saveButton());
  EXPECT_TRUE(soon([&] { return closed == 1; }));
  EXPECT_EQ(stored()[1].id, "action_1");
  EXPECT_EQ(prefs->getBool(SolidPreferencesNotifier::menuKey), false);
  // Only the width was edited; the height is what its field already held.
  EXPECT_EQ(SolidWindowSize::saved(), (Size{1000, 600}));
}

TEST_F(PreferencesDialogTest, TurningTheLoginPageOffAndSavingSkipsItAtTheNextStart) {
  prefs->setBool(SolidSkipLogin::key, false);
  SolidSkipLogin::resetForTests();
  // The stored false wins over the app's default of skipping, so this start shows the login page.
  ASSERT_FALSE(SolidSkipLogin::atStartup(true, true));
  auto& dialog = openDialog();
  auto& login = dialog.loginSection()->loginPageSwitch();
  EXPECT_TRUE(login.get_active());
  login.grab_focus();
  xdotool({"key", "space"});
  EXPECT_TRUE(soon([&] { return !login.get_active(); }));
  EXPECT_FALSE(SolidSkipLogin::skipping()) << "nothing changes before Save";
  clickOn(dialog.saveButton());
  EXPECT_TRUE(soon([&] { return closed == 1; }));
  EXPECT_TRUE(SolidSkipLogin::skipping());
  // Clearing the static state and running the start-up step again stands in for a restart: the
  // answer can now come only from what was saved and the app's default.
  SolidSkipLogin::resetForTests();
  EXPECT_TRUE(SolidSkipLogin::atStartup(true, true));
}

TEST_F(PreferencesDialogTest, WithoutASkipDefaultOrButtonsTheSectionsSaySo) {
  SolidSkipLogin::resetForTests();
  // With no default for skipping there is nothing to choose, and the dialog leaves the login
  // section out altogether.
  SolidSkipLogin::atStartup(false, false);
  // Opened here and not by openDialog, since the preferences have to be replaced after the app bar
  // is up. openDialog then finds the scaffold set and does not open another.
  scaffold = &open(800);
  settle();
  // The app bar has not handed its buttons over to these preferences.
  test::freshFramePreferences();
  solidPreferencesNotifier().initialize();
  auto& dialog = openDialog();
  EXPECT_EQ(dialog.loginSection(), nullptr);
  EXPECT_EQ(dialog.buttonOrder().list(), nullptr);
  bool saysSo = false;
  test::forEachWidget(dialog, [&](Gtk::Widget& w) {
    if (auto* label = dynamic_cast<Gtk::Label*>(&w);
        label && label->get_mapped() && label->get_text() == SolidPreferencesButtonOrderSection::empty)
      saysSo = label->get_style_context()->has_class("dim-label");
  });
  EXPECT_TRUE(saysSo);
  bool loginHeading = false;
  test::forEachWidget(dialog, [&](Gtk::Widget& w) {
    // Unlike the search above, this one does not ask whether the label is mapped, so even a hidden
    // heading would fail the test.
    if (auto* label = dynamic_cast<Gtk::Label*>(&w); label && label->get_text() == "Login Page") loginHeading = true;
  });
  EXPECT_FALSE(loginHeading);
}

TEST_F(PreferencesDialogTest, TabReachesEveryControl) {
  auto& dialog = openDialog();
  std::vector<std::string> reached;
  // Thirty presses are more than twice the 14 names looked for, which leaves room for controls
  // that are not listed. Only whether each name turns up is checked, not the order.
  for (int i = 0; i < 30; ++i) {
    xdotool({"key", "Tab"});
    reached.push_back(focusedName(dialog));
  }
  // These are accessible names, so the test also fails when a control can be reached but is not
  // named as expected.
  for (const char* name : {"Hide Theme Toggle", "Move Theme Toggle to overflow menu", "Hide Fullscreen",
                           "Move Desktop Clock to overflow menu", "Hide About", "Move About to overflow menu",
                           "Show menu in bottom bar", "Width", "Height", "Remember the size between sessions",
                           "Show the login page on start-up", "Default", "Cancel", "Save"}) {
    EXPECT_NE(std::find(reached.begin(), reached.end(), name), reached.end()) << name;
  }
}

}  // namespace
}  // namespace nightdial
