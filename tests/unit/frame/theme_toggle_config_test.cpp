// Which icon the theme toggle shows under a mode configuration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/views/theme/solid_theme_toggle_config.h"
#include "tests/unit/frame/theme_fixture.h"

namespace nightdial {
namespace {

// The arguments are positional: system, light, dark, then smart. In the tables below modes(true,
// false, true, true) thus means that light is off and the smart toggle is on.
SolidThemeModeConfig modes(bool system, bool light, bool dark, bool smart) {
  SolidThemeModeConfig config;
  config.systemModeEnabled = system;
  config.lightModeEnabled = light;
  config.darkModeEnabled = dark;
  config.smartToggle = smart;
  return config;
}

TEST(ThemeToggleConfig, EnabledModesKeepTheFixedOrder) {
  // The order matters beyond this test, because the toggle without the smart rule steps through
  // the modes in this sequence.
  EXPECT_EQ(modes(true, true, true, true).enabledModes(),
            (std::vector<ThemeMode>{ThemeMode::system, ThemeMode::light, ThemeMode::dark}));
  EXPECT_EQ(modes(false, true, true, true).enabledModes(), (std::vector<ThemeMode>{ThemeMode::light, ThemeMode::dark}));
  EXPECT_TRUE(modes(false, false, false, true).enabledModes().empty());
  const SolidThemeModeConfig defaults;
  EXPECT_EQ(defaults, modes(true, true, true, true)) << "all four are on unless the store says otherwise";
}

// The icon stands for the mode the next press leads to, not for the current one: dark_mode for
// dark, wb_sunny_outlined for light and brightness_auto for system. The exceptions are the rows
// where there is nowhere to step to, which show the current mode's own icon.
TEST(ThemeToggleConfig, GetNextIcon) {
  struct Case {
    const char* what;
    ThemeMode mode;
    SolidThemeModeConfig config;
    // Decides the icon only when the smart toggle applies and the mode is system; two rows without
    // the smart toggle differ in this value alone and expect the same icon.
    Brightness platform;
    std::string icon;
  };
  const std::vector<Case> cases{
      // Smart toggle from system: the opposite of the desktop.
      {"all, smart, light desktop", ThemeMode::system, modes(true, true, true, true), Brightness::light, "dark_mode"},
      {"all, smart, dark desktop", ThemeMode::system, modes(true, true, true, true), Brightness::dark,
       "wb_sunny_outlined"},
      // Without it, the next in the order system, light, dark.
      {"all, not smart", ThemeMode::system, modes(true, true, true, false), Brightness::light, "wb_sunny_outlined"},
      {"all, not smart, dark desktop", ThemeMode::system, modes(true, true, true, false), Brightness::dark,
       "wb_sunny_outlined"},
      {"all, light", ThemeMode::light, modes(true, true, true, true), Brightness::light, "dark_mode"},
      {"all, dark wraps to system", ThemeMode::dark, modes(true, true, true, true), Brightness::light,
       "brightness_auto"},
      // Smart toggle needs all three modes.
      {"system and dark, smart", ThemeMode::system, modes(true, false, true, true), Brightness::dark, "dark_mode"},
      {"light and dark, dark wraps", ThemeMode::dark, modes(false, true, true, true), Brightness::light,
       "wb_sunny_outlined"},
      // Only one mode, or a mode that is not enabled: the mode's own icon.
      {"only dark, dark", ThemeMode::dark, modes(false, false, true, true), Brightness::light, "dark_mode"},
      {"only dark, system", ThemeMode::system, modes(false, false, true, true), Brightness::light, "brightness_auto"},
      {"only dark, light", ThemeMode::light, modes(false, false, true, true), Brightness::dark, "wb_sunny_outlined"},
      {"light not enabled", ThemeMode::light, modes(true, false, true, true), Brightness::light, "wb_sunny_outlined"},
      {"nothing enabled", ThemeMode::system, modes(false, false, false, false), Brightness::light,
       "brightness_auto"},
  };
  // Two rows traced: with light and dark enabled, dark is the last of the list, so the step wraps
  // to light and shows the sun. With system and dark on a dark desktop, the smart rule would ask
  // for light, which is off, so the plain order applies and leads from system to dark.
  for (const auto& c : cases) {
    EXPECT_EQ(SolidThemeToggleConfig::getNextIcon(c.mode, c.config, c.platform), c.icon) << c.what;
  }
}

TEST(ThemeToggleConfig, GetNextIconAsksTheDesktopWhenNotTold) {
  // Must exist before the calls without a brightness, since those ask the installed desktop
  // service.
  test::ThemeServices env;
  const auto all = modes(true, true, true, true);
  EXPECT_EQ(SolidThemeToggleConfig::getNextIcon(ThemeMode::system, all), "dark_mode");
  // The same call gives another icon after this change, so the brightness has to be asked for at
  // each call and not remembered.
  env.brightness->set(Brightness::dark);
  EXPECT_EQ(SolidThemeToggleConfig::getNextIcon(ThemeMode::system, all), "wb_sunny_outlined");
}

TEST(ThemeToggleConfig, NextModeAlternatesBetweenSystemAndItsOpposite) {
  EXPECT_EQ(nextThemeMode(ThemeMode::system, Brightness::light), ThemeMode::dark);
  EXPECT_EQ(nextThemeMode(ThemeMode::system, Brightness::dark), ThemeMode::light);
  // From light or dark the way leads back to system. The desktop's brightness matters only when
  // starting from system, where the opposite look is chosen.
  EXPECT_EQ(nextThemeMode(ThemeMode::light, Brightness::light), ThemeMode::system);
  EXPECT_EQ(nextThemeMode(ThemeMode::dark, Brightness::dark), ThemeMode::system);
}

}  // namespace
}  // namespace nightdial
