// The theme mode: how it is read, stored and toggled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/views/theme/solid_theme_notifier.h"
#include "tests/support/main_loop.h"
#include "tests/unit/frame/theme_fixture.h"

namespace nightdial {
namespace {

// Members are built top to bottom and destroyed in reverse, so their order matters: the services
// are installed before the notifier exists, and the counter exists before the listener that
// increments it. At the end the subscription goes first, while the notifier and the counter are
// still there.
class ThemeNotifierTest : public testing::Test {
 protected:
  /// Initialises the notifier and waits for it.
  void initialise() {
    bool done = false;
    notifier.initialize([&] { done = true; });
    // The callback sets a local by reference, so this waits for it before returning. A failed
    // assertion leaves only this helper, not the test that called it.
    ASSERT_TRUE(test::pumpUntil([&] { return done; }));
  }
  // Reads the store rather than the notifier, so a test sees what was really saved; nullopt means
  // that nothing was.
  std::optional<std::string> stored() const { return env.prefs->getString(themeModeKey); }

  test::ThemeServices env;
  SolidThemeNotifier notifier;
  int notified = 0;
  Subscription subscription = notifier.listen([this] { ++notified; });
};

TEST_F(ThemeNotifierTest, NothingStoredStartsInSystemAndNotifiesOnceWhenRead) {
  EXPECT_FALSE(notifier.initialized());
  // The mode is system both before and after the read, so here only initialized() tells the two
  // states apart.
  EXPECT_EQ(notifier.themeMode(), ThemeMode::system);
  initialise();
  EXPECT_TRUE(notifier.initialized());
  EXPECT_EQ(notifier.themeMode(), ThemeMode::system);
  // The read notifies even though the mode stays at system.
  EXPECT_EQ(notified, 1);
  EXPECT_TRUE(env.prefs->writes().empty()) << "reading must not write";
}

TEST_F(ThemeNotifierTest, InitialiseReadsOnLaterTurnAndOnlyOnce) {
  env.prefs->setString(themeModeKey, "dark");
  int calls = 0;
  notifier.initialize([&] { ++calls; });
  EXPECT_FALSE(notifier.initialized()) << "the read happens on a later turn of the loop";
  // A second request made before the loop has turned shares the pending read: both callbacks run,
  // yet the listener is told once.
  notifier.initialize([&] { ++calls; });
  ASSERT_TRUE(test::pumpUntil([&] { return calls == 2; }));
  EXPECT_EQ(notifier.themeMode(), ThemeMode::dark);
  EXPECT_EQ(notified, 1);

  // A later initialise does not read again, but still answers.
  env.prefs->setString(themeModeKey, "light");
  notifier.initialize([&] { ++calls; });
  ASSERT_TRUE(test::pumpUntil([&] { return calls == 3; }));
  // The store now says "light", but the mode read first stays in force.
  EXPECT_EQ(notifier.themeMode(), ThemeMode::dark);
  EXPECT_EQ(notified, 1);
}

TEST_F(ThemeNotifierTest, TogglingOnLightDesktopStoresDarkThenSystem) {
  initialise();
  notifier.toggleTheme();
  EXPECT_EQ(notifier.themeMode(), ThemeMode::dark);
  EXPECT_EQ(stored(), "dark");
  notifier.toggleTheme();
  EXPECT_EQ(notifier.themeMode(), ThemeMode::system);
  EXPECT_EQ(stored(), "system");
  // One notification comes from the read in initialise() and one from each of the two toggles: 1 +
  // 2 = 3.
  EXPECT_EQ(notified, 3);
  EXPECT_EQ(env.prefs->writes(), (std::vector<std::string>{themeModeKey, themeModeKey}));
}

TEST_F(ThemeNotifierTest, TogglingOnDarkDesktopGoesToLightAndFromLightOrDarkBackToSystem) {
  env.brightness->set(Brightness::dark);
  initialise();
  notifier.toggleTheme();
  EXPECT_EQ(notifier.themeMode(), ThemeMode::light);
  EXPECT_EQ(stored(), "light");
  notifier.toggleTheme();
  EXPECT_EQ(notifier.themeMode(), ThemeMode::system);
  // Toggling on a dark desktop leads from system to light, so dark has to be set directly to test
  // the way back from it.
  notifier.setThemeMode(ThemeMode::dark);
  notifier.toggleTheme();
  EXPECT_EQ(notifier.themeMode(), ThemeMode::system) << "never straight from dark to light";
}

// Names match exactly, with regard to case and spaces, so "Dark" and " dark" both fall back to
// system. So does a value of another type under the same key.
TEST_F(ThemeNotifierTest, StoredValuesReadAsTheirModeOrSystem) {
  struct Case {
    std::optional<std::string> text;
    bool wrongKind;
    ThemeMode expected;
  };
  const std::vector<Case> cases{
      {"light", false, ThemeMode::light},  {"dark", false, ThemeMode::dark},
      {"system", false, ThemeMode::system}, {"Dark", false, ThemeMode::system},
      {"LIGHT", false, ThemeMode::system}, {" dark", false, ThemeMode::system},
      {"", false, ThemeMode::system},      {std::nullopt, true, ThemeMode::system},
  };
  for (const auto& c : cases) {
    // Each row gets its own services and its own notifier, because a notifier reads the store
    // once. The notifier is declared after the services and so is destroyed before them.
    test::ThemeServices fresh;
    if (c.wrongKind) {
      fresh.prefs->setBool(themeModeKey, true);
    } else if (c.text) {
      fresh.prefs->setString(themeModeKey, *c.text);
    }
    SolidThemeNotifier own;
    bool done = false;
    own.initialize([&] { done = true; });
    ASSERT_TRUE(test::pumpUntil([&] { return done; }));
    EXPECT_EQ(own.themeMode(), c.expected) << (c.text ? *c.text : "(a truth value)");
  }
}

TEST_F(ThemeNotifierTest, SettingTheCurrentModeWritesNothingAndNotifiesNobody) {
  env.prefs->setString(themeModeKey, "light");
  initialise();
  // Both baselines are taken after the setup, so that neither the value stored above nor the
  // notification from the read can count against setThemeMode.
  const auto writesBefore = env.prefs->writes().size();
  const int notifiedBefore = notified;
  notifier.setThemeMode(ThemeMode::light);
  EXPECT_EQ(env.prefs->writes().size(), writesBefore);
  EXPECT_EQ(notified, notifiedBefore);
}

TEST_F(ThemeNotifierTest, ListenersAreToldBeforeTheModeIsStored) {
  initialise();
  std::optional<std::string> storedWhenTold;
  ThemeMode modeWhenTold = ThemeMode::system;
  // The subscription is kept in a variable so that it lasts through the change below. It is
  // declared after the locals it captures by reference and therefore ends before them.
  auto probe = notifier.listen([&] {
    storedWhenTold = stored();
    modeWhenTold = notifier.themeMode();
  });
  notifier.setThemeMode(ThemeMode::light);
  EXPECT_EQ(modeWhenTold, ThemeMode::light);
  // The listener already saw the new mode while the store was still empty. A listener that needs
  // the new mode must therefore ask the notifier, not the store.
  EXPECT_EQ(storedWhenTold, std::nullopt);
  EXPECT_EQ(stored(), "light");
}


TEST(ThemeMode, StoredNamesRoundTripAndBrightnessFollowsTheMode) {
  for (ThemeMode mode : {ThemeMode::system, ThemeMode::light, ThemeMode::dark}) {
    EXPECT_EQ(themeModeFromStored(themeModeName(mode)), mode);
  }
  EXPECT_EQ(themeBrightness(ThemeMode::system, Brightness::dark), Brightness::dark);
  EXPECT_EQ(themeBrightness(ThemeMode::system, Brightness::light), Brightness::light);
  // Each explicit mode is paired with the opposite desktop, so an answer that merely followed the
  // desktop would fail.
  EXPECT_EQ(themeBrightness(ThemeMode::light, Brightness::dark), Brightness::light);
  EXPECT_EQ(themeBrightness(ThemeMode::dark, Brightness::light), Brightness::dark);
}

}  // namespace
}  // namespace nightdial
