// The theme toggle button: its icon shows what a press brings, its tooltip
// follows the current mode, a press toggles.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <memory>

#include "frame/views/icons/material_icon.h"
#include "frame/views/theme/solid_theme_notifier.h"
#include "frame/views/theme/solid_theme_toggle_helpers.h"
#include "frame/views/theme/theme_tooltip.h"
#include "tests/support/fake_services.h"
#include "tests/support/main_loop.h"

namespace nightdial {
namespace {

// Checks the toggle button's icon, texts and press against the theme notifier, with fake
// preferences and a fake desktop brightness behind it. The fixture first lets the notifier
// initialize, pumping the main loop until its callback has run. A test then sets the desktop and
// the mode, builds a button with the helpers and reads what it shows; a press goes through the
// callback to the notifier and on to the stored preference. The notifier is shared between tests,
// so the destructor sets it back to system mode.
class ThemeToggleButtonTest : public testing::Test {
 protected:
  ThemeToggleButtonTest() {
    bool done = false;
    solidThemeNotifier().initialize([&] { done = true; });
    test::pumpUntil([&] { return done; });
  }
  // The body runs before the members are destroyed, so the fakes are still installed while the
  // mode changes back.
  ~ThemeToggleButtonTest() override {
    solidThemeNotifier().setThemeMode(ThemeMode::system);
  }

  // Gives null when the button has no child or one of another type, which the test asserts on
  // before it reads the icon.
  static MaterialIcon* iconOf(Gtk::Button& button) { return dynamic_cast<MaterialIcon*>(button.get_child()); }

  // Declared first because the two pointers below are initialised from it.
  test::InstalledFakes fakes;
  std::shared_ptr<MemoryPrefsStore> prefs = fakes.prefs;
  std::shared_ptr<FakeDesktopBrightness> brightness = fakes.brightness;
};

TEST_F(ThemeToggleButtonTest, IconShowsTheNextModeAndTooltipTheCurrentOne) {
  struct Case {
    ThemeMode mode;
    Brightness desktop;
    const char* icon;
    const char* accessible;
    const char* tooltipPart;
  };
  // The icon shows the look a press leads to. From system on a light desktop that is dark, hence
  // dark_mode. From dark the next mode is system, which looks like the desktop: the sun on a light
  // desktop, dark_mode on a dark one.
  const Case cases[] = {
      {ThemeMode::system, Brightness::light, "dark_mode", "Switch to Dark Mode", "Currently **System Mode**"},
      {ThemeMode::system, Brightness::dark, "wb_sunny_outlined", "Switch to Light Mode", "Currently **System Mode**"},
      {ThemeMode::dark, Brightness::light, "wb_sunny_outlined", "Switch to System Mode", "Currently **Dark Mode**"},
      {ThemeMode::dark, Brightness::dark, "dark_mode", "Switch to System Mode", "Currently **Dark Mode**"},
      {ThemeMode::light, Brightness::light, "wb_sunny_outlined", "Switch to System Mode", "Currently **Light Mode**"},
  };
  for (const auto& c : cases) {
    brightness->set(c.desktop);
    solidThemeNotifier().setThemeMode(c.mode);
    // The button is built after the desktop and the mode are set, since its icon depends on both.
    // It is not packed into a container, so the unique_ptr has to delete it.
    std::unique_ptr<Gtk::Button> button(SolidThemeToggleHelpers::buildThemeToggleButton(c.mode, [] {}));
    ASSERT_NE(iconOf(*button), nullptr);
    EXPECT_EQ(iconOf(*button)->name(), c.icon) << themeModeName(c.mode);
    EXPECT_EQ(button->get_accessible()->get_name(), c.accessible);
    const std::string tooltip = markdownTooltipOf(*button);
    EXPECT_EQ(tooltip, SolidThemeToggleHelpers::tooltipForMode(c.mode));
    EXPECT_NE(tooltip.find(c.tooltipPart), std::string::npos) << tooltip;
    EXPECT_EQ(button->get_tooltip_text().find("**"), std::string::npos) << "plain text until markdown tooltips";
  }
}

TEST_F(ThemeToggleButtonTest, TooltipTextsAreExact) {
  // The raw text keeps its line breaks, two-space indent and trailing blanks; the plain form below
  // has lost them along with the asterisks.
  EXPECT_EQ(SolidThemeToggleHelpers::tooltipForMode(ThemeMode::system),
            "\n  **Theme**\n\n  Currently **System Mode** is active. System Mode follows your\n  device settings. "
            "Tap to switch to the opposite theme.\n\n  ");
  EXPECT_EQ(plainTooltipText(SolidThemeToggleHelpers::tooltipForMode(ThemeMode::dark)),
            "Theme\n\nCurrently Dark Mode is active. Dark Mode is best for viewing in\nlow light conditions. Tap to "
            "switch back to System Mode.");
}

TEST_F(ThemeToggleButtonTest, PressTogglesThroughTheCallback) {
  std::unique_ptr<Gtk::Button> button(SolidThemeToggleHelpers::buildThemeToggleButton(
      solidThemeNotifier().themeMode(), SolidThemeToggleHelpers::getThemeToggleCallback()));
  button->clicked();
  EXPECT_EQ(solidThemeNotifier().themeMode(), ThemeMode::dark);
  EXPECT_EQ(prefs->getString("hearthkit_theme_mode"), "dark");
  // The same button is pressed again, so the callback must go by the notifier's mode at the time
  // of the press and not by the mode it was built for.
  button->clicked();
  EXPECT_EQ(solidThemeNotifier().themeMode(), ThemeMode::system);
  EXPECT_EQ(prefs->getString("hearthkit_theme_mode"), "system");
}

TEST_F(ThemeToggleButtonTest, SystemModeIconFollowsTheDesktop) {
  std::unique_ptr<MaterialIcon> onLight(SolidThemeToggleHelpers::buildSystemModeIcon());
  EXPECT_EQ(onLight->name(), "dark_mode");
  EXPECT_EQ(onLight->size(), 20);
  brightness->set(Brightness::dark);
  std::unique_ptr<MaterialIcon> onDark(SolidThemeToggleHelpers::buildSystemModeIcon());
  EXPECT_EQ(onDark->name(), "wb_sunny_outlined");
  // On the dark desktop set above, the opposite theme is light, which agrees with the sun icon.
  EXPECT_EQ(SolidThemeToggleHelpers::getNextThemeMode(ThemeMode::system), ThemeMode::light);
}

}  // namespace
}  // namespace nightdial
