// The themed root: spinner until the mode is read, the home only after, and
// the theme following the mode and the desktop.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <chrono>
#include <memory>

#include "frame/views/theme/solid_theme_app.h"
#include "frame/views/theme/theme_style_sheet.h"
#include "tests/support/fake_services.h"
#include "tests/support/main_loop.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;

// Tests the themed root, which shows a spinner until the stored mode is read, then builds the home
// and keeps the applied theme in step with the mode and the desktop. The fixture gives it a
// notifier and a fake desktop that the tests change by hand, and a builder that counts its calls.
// The outcome is read from the one ThemeStyleSheet the whole process shares. The root is a local
// of each test and so is destroyed before the fixture members it was given.
class ThemeAppTest : public testing::Test {
 protected:
  std::unique_ptr<SolidThemeApp> makeRoot() {
    return std::make_unique<SolidThemeApp>("Nightdial - Privacy-First Fullscreen Clock", light, [this] {
      ++homesBuilt;
      builtWhileInitialised = notifier.initialized();
      // Managed, so the container that takes the label also deletes it; the pointer is good only
      // while that container lives.
      home = Gtk::manage(new Gtk::Label("Home"));
      return home;
    }, notifier, brightness);
  }

  Brightness shownBrightness() const { return ThemeStyleSheet::instance().active()->brightness; }

  // Declared first: prefs copies its pointer from here, and the fakes are in place before the
  // notifier is constructed and until after it is destroyed.
  test::InstalledFakes fakes;
  std::shared_ptr<MemoryPrefsStore> prefs = fakes.prefs;
  FakeDesktopBrightness brightness{Brightness::light};
  SolidThemeNotifier notifier;
  Theme light = Theme::fromSeed(0xFF2E5A88, Brightness::light);
  int homesBuilt = 0;
  bool builtWhileInitialised = false;
  Gtk::Label* home = nullptr;
};

TEST_F(ThemeAppTest, ShowsOnlyTheSpinnerUntilTheModeIsReadThenTheHome) {
  // Stored as dark while the desktop is light, so the later change to dark can only come from the
  // stored mode.
  prefs->setString(themeModeKey, "dark");
  Gtk::Window window;
  auto root = makeRoot();
  window.add(*root);
  window.show_all();
  EXPECT_FALSE(root->isInitialized());
  EXPECT_EQ(homesBuilt, 0) << "the home is never built before the mode is read";
  EXPECT_TRUE(root->spinner().get_visible());
  EXPECT_TRUE(root->spinner().property_active().get_value());
  EXPECT_EQ(shownBrightness(), Brightness::light) << "system mode on a light desktop until then";

  ASSERT_TRUE(test::pumpUntil([&] { return root->isInitialized(); }));
  EXPECT_EQ(homesBuilt, 1);
  EXPECT_TRUE(builtWhileInitialised);
  ASSERT_EQ(root->home(), home);
  EXPECT_TRUE(home->get_mapped());
  EXPECT_FALSE(root->spinner().get_mapped());
  EXPECT_EQ(shownBrightness(), Brightness::dark) << "the stored mode is applied";
  EXPECT_EQ(ThemeStyleSheet::instance().active()->colours, SolidTheme::darkTheme().colours);
  EXPECT_EQ(Glib::get_application_name(), "Nightdial - Privacy-First Fullscreen Clock");

  test::pumpFor(50ms);
  EXPECT_EQ(homesBuilt, 1) << "built once";
}

TEST_F(ThemeAppTest, RootGoneBeforeTheReadBuildsNothing) {
  {
    auto root = makeRoot();
  }
  // The notifier outlives the root and still finishes its read. The extra 20 ms give a late
  // callback time to show itself in homesBuilt.
  ASSERT_TRUE(test::pumpUntil([&] { return notifier.initialized(); }));
  test::pumpFor(20ms);
  EXPECT_EQ(homesBuilt, 0);
}

TEST_F(ThemeAppTest, FollowsTheModeAndInSystemModeTheDesktop) {
  Gtk::Window window;
  window.set_default_size(320, 200);
  auto root = makeRoot();
  window.add(*root);
  window.show_all();
  ASSERT_TRUE(test::pumpUntil([&] { return root->isInitialized() && home->get_mapped(); }));
  EXPECT_EQ(shownBrightness(), Brightness::light);

  brightness.set(Brightness::dark);
  EXPECT_EQ(shownBrightness(), Brightness::dark) << "system mode follows the desktop at once";

  notifier.setThemeMode(ThemeMode::light);
  EXPECT_EQ(shownBrightness(), Brightness::light);
  // The desktop was already dark, so it goes to light and back to make real changes that light
  // mode must ignore.
  brightness.set(Brightness::light);
  brightness.set(Brightness::dark);
  EXPECT_EQ(shownBrightness(), Brightness::light) << "light mode ignores the desktop";

  notifier.setThemeMode(ThemeMode::dark);
  EXPECT_EQ(shownBrightness(), Brightness::dark);
  notifier.setThemeMode(ThemeMode::system);
  EXPECT_EQ(shownBrightness(), Brightness::dark);
}

TEST_F(ThemeAppTest, ChangeOfThemeFadesOverAShortTime) {
  Gtk::Window window;
  window.set_default_size(320, 200);
  auto root = makeRoot();
  window.add(*root);
  window.show_all();
  ASSERT_TRUE(test::pumpUntil([&] { return root->isInitialized() && home->get_mapped(); }));
  test::pumpFor(50ms);
  EXPECT_FALSE(root->fading());

  notifier.setThemeMode(ThemeMode::dark);
  EXPECT_TRUE(root->fading()) << "the old look lies over the new one";
  ASSERT_TRUE(test::pumpUntil([&] { return !root->fading(); }, 3000ms)) << "the fade never ended";

  // The same theme again starts no fade.
  notifier.setThemeMode(ThemeMode::system);
  // System mode first brings back light, then this brings dark. That fade must end before dark is
  // set again, or it would be mistaken for a new one.
  brightness.set(Brightness::dark);
  EXPECT_EQ(shownBrightness(), Brightness::dark);
  ASSERT_TRUE(test::pumpUntil([&] { return !root->fading(); }, 3000ms));
  brightness.set(Brightness::dark);
  EXPECT_FALSE(root->fading());
}

}  // namespace
}  // namespace nightdial
