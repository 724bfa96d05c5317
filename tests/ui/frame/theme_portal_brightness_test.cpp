// The desktop's brightness from the settings portal, against a fake portal
// on the private session bus, and GTK's settings (prefer-dark, the theme's
// name, GTK_THEME) without a portal or when it states no preference.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/gtk/portal_desktop_brightness.h"
#include "tests/support/main_loop.h"
#include "tests/ui/frame/fake_settings_portal.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;

// Checks how the brightness is decided from the portal's colour scheme, then GTK's prefer-dark
// setting, then the theme's name. Each test arranges these sources before it creates the
// PortalDesktopBrightness, which reads them on creation; several then change a source and count
// the calls to their listener. GTK's settings and GTK_THEME belong to the whole process, so small
// guard objects put the old values back when their scope ends. The tests build their objects with
// the options from here, with autoStart off.
PortalDesktopBrightness::Options noAutoStart() {
  PortalDesktopBrightness::Options options;
  options.autoStart = false;
  return options;
}

TEST(ThemePortalBrightness, ReadsTheColourSchemeOnCreation) {
  struct Case {
    unsigned value;
    Brightness expected;
  };
  // 0 states no preference and leaves the answer to GTK's settings, so light is expected there
  // only while those are light. A number with no meaning here, such as 7, is still handed back
  // unchanged by portalValue().
  for (const Case c : {Case{1, Brightness::dark}, Case{2, Brightness::light}, Case{0, Brightness::light},
                       Case{7, Brightness::light}}) {
    test::FakeSettingsPortal portal({.colorScheme = c.value});
    ASSERT_TRUE(portal.running()) << "the fake portal did not get its name";
    PortalDesktopBrightness brightness(noAutoStart());
    EXPECT_EQ(brightness.portalValue(), c.value);
    EXPECT_EQ(brightness.brightness(), c.expected) << "color-scheme " << c.value;
  }
}

TEST(ThemePortalBrightness, FollowsSettingChangedAtOnce) {
  test::FakeSettingsPortal portal({.colorScheme = 2});
  ASSERT_TRUE(portal.running());
  PortalDesktopBrightness brightness(noAutoStart());
  std::vector<Brightness> told;
  // The listener asks for the brightness while it is being told, so the new value must already be
  // in place by then.
  auto subscription = brightness.listen([&] { told.push_back(brightness.brightness()); });

  portal.setColorScheme(1);
  ASSERT_TRUE(test::pumpUntil([&] { return told.size() == 1; }, 3000ms));
  EXPECT_EQ(told.back(), Brightness::dark);

  // Another key of the namespace, or the same brightness again, tells nobody.
  portal.emitOtherSetting();
  portal.setColorScheme(1);
  // That nothing happens cannot be waited for, so the signals get 200 ms to cross the bus before
  // the count is checked.
  test::pumpFor(200ms);
  EXPECT_EQ(told.size(), 1u);

  portal.setColorScheme(0);
  ASSERT_TRUE(test::pumpUntil([&] { return told.size() == 2; }, 3000ms));
  EXPECT_EQ(told.back(), Brightness::light);
  EXPECT_EQ(brightness.portalValue(), 0u);
}

TEST(ThemePortalBrightness, OldPortalWithoutReadOneAnswersThroughRead) {
  // The fake refuses ReadOne, so the 1 can only have come through Read.
  test::FakeSettingsPortal portal({.colorScheme = 1, .readOne = false});
  ASSERT_TRUE(portal.running());
  PortalDesktopBrightness brightness(noAutoStart());
  EXPECT_EQ(brightness.portalValue(), 1u) << "Read wraps the value twice";
  EXPECT_EQ(brightness.brightness(), Brightness::dark);
  EXPECT_EQ(portal.reads(), 1) << "ReadOne was refused before a read, then Read answered";
}

/// GTK's prefer-dark setting, put back afterwards.
class PreferDark {
 public:
  PreferDark() { g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &_old, nullptr); }
  ~PreferDark() { set(_old); }
  void set(bool dark) {
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
  }

 private:
  // A gboolean and not a bool, because g_object_get writes a whole int through the pointer.
  gboolean _old = FALSE;
};

/// GTK's theme name, put back afterwards. GTK loads the named theme at once.
class ThemeName {
 public:
  ThemeName() {
    gchar* name = nullptr;
    // Returns a copy that the caller owns, hence the g_free once it is in _old.
    g_object_get(gtk_settings_get_default(), "gtk-theme-name", &name, nullptr);
    _old = name ? name : "Adwaita";
    g_free(name);
  }
  ~ThemeName() { set(_old); }
  void set(const std::string& name) { g_object_set(gtk_settings_get_default(), "gtk-theme-name", name.c_str(), nullptr); }

 private:
  std::string _old;
};

/// GTK_THEME for the objects made while it lives, put back afterwards.
class GtkThemeVariable {
 public:
  explicit GtkThemeVariable(const char* value) {
    // Copied before the variable is overwritten, as the pointer from g_getenv may not survive
    // that.
    if (const char* old = g_getenv("GTK_THEME")) _old = old;
    g_setenv("GTK_THEME", value, TRUE);
  }
  ~GtkThemeVariable() {
    if (_old)
      g_setenv("GTK_THEME", _old->c_str(), TRUE);
    else
      g_unsetenv("GTK_THEME");
  }

 private:
  // Empty when the variable was not set at all, in which case the destructor removes it rather
  // than setting it to an empty text.
  std::optional<std::string> _old;
};

TEST(ThemePortalBrightness, WithoutPortalADarkThemeNameIsDarkAndItsChangesAreFollowed) {
  // The guards come before the brightness object, so they are destroyed after it and putting the
  // settings back no longer reaches the listener.
  PreferDark preferDark;
  preferDark.set(false);
  ThemeName theme;
  theme.set("Adwaita-dark");
  PortalDesktopBrightness brightness(noAutoStart());
  EXPECT_EQ(brightness.brightness(), Brightness::dark);
  int told = 0;
  auto subscription = brightness.listen([&] { ++told; });
  // No pumping is needed: GTK reports a changed setting within the call that sets it.
  theme.set("Adwaita");
  EXPECT_EQ(told, 1);
  EXPECT_EQ(brightness.brightness(), Brightness::light);
  theme.set("Adwaita-dark");
  EXPECT_EQ(told, 2);
  EXPECT_EQ(brightness.brightness(), Brightness::dark);
}

TEST(ThemePortalBrightness, GtkThemeWithTheDarkVariantIsDarkWhateverTheThemeSetting) {
  PreferDark preferDark;
  preferDark.set(false);
  ThemeName theme;
  theme.set("Adwaita");
  for (const char* value : {"Adwaita:dark", "Adwaita-dark"}) {
    GtkThemeVariable variable(value);
    PortalDesktopBrightness brightness(noAutoStart());
    EXPECT_EQ(brightness.brightness(), Brightness::dark) << "GTK_THEME=" << value;
  }
  // The reverse of the loop above: the variable names the light theme and the setting the dark
  // one, and the variable wins.
  GtkThemeVariable light("Adwaita");
  theme.set("Adwaita-dark");
  PortalDesktopBrightness brightness(noAutoStart());
  EXPECT_EQ(brightness.brightness(), Brightness::light) << "GTK_THEME names the theme GTK uses";
}

TEST(ThemePortalBrightness, ThePortalsPreferenceThenPreferDarkThenTheThemeName) {
  struct Case {
    unsigned portal;
    bool preferDark;
    const char* theme;
    Brightness expected;
  };
  PreferDark preferDark;
  ThemeName theme;
  // Each row lets one source decide. In the first, the portal's 2 gives light although both GTK
  // sources say dark; in the third, 0 passes the question on and prefer-dark answers; in the
  // fourth, only the theme's name is left to say dark.
  for (const Case c : {Case{2, true, "Adwaita-dark", Brightness::light}, Case{1, false, "Adwaita", Brightness::dark},
                       Case{0, true, "Adwaita", Brightness::dark}, Case{0, false, "Adwaita-dark", Brightness::dark},
                       Case{0, false, "Adwaita", Brightness::light}}) {
    preferDark.set(c.preferDark);
    theme.set(c.theme);
    test::FakeSettingsPortal portal({.colorScheme = c.portal});
    ASSERT_TRUE(portal.running());
    PortalDesktopBrightness brightness(noAutoStart());
    EXPECT_EQ(brightness.brightness(), c.expected)
        << "color-scheme " << c.portal << ", prefer-dark " << c.preferDark << ", theme " << c.theme;
  }
}

TEST(ThemePortalBrightness, WithoutPortalFollowsGtkPreferDark) {
  PreferDark preferDark;
  preferDark.set(false);
  PortalDesktopBrightness brightness(noAutoStart());
  // No value at all, unlike the 0 of a portal that answers without a preference.
  EXPECT_EQ(brightness.portalValue(), std::nullopt);
  EXPECT_EQ(brightness.brightness(), Brightness::light);
  int told = 0;
  auto subscription = brightness.listen([&] { ++told; });
  preferDark.set(true);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(brightness.brightness(), Brightness::dark);
  preferDark.set(true);
  EXPECT_EQ(told, 1) << "the same value again is no change";
}

TEST(ThemePortalBrightness, PortalWithoutTheKeyFallsBackToGtkAndThePortalWinsOnceItSpeaks) {
  PreferDark preferDark;
  preferDark.set(true);
  // The portal runs but does not have the key, so its 2 stays unknown until setColorScheme()
  // announces it below.
  test::FakeSettingsPortal portal({.colorScheme = 2, .readOne = true, .hasKey = false});
  ASSERT_TRUE(portal.running());
  PortalDesktopBrightness brightness(noAutoStart());
  EXPECT_EQ(brightness.portalValue(), std::nullopt);
  EXPECT_EQ(brightness.brightness(), Brightness::dark) << "GTK's setting answers";
  int told = 0;
  auto subscription = brightness.listen([&] { ++told; });
  portal.setColorScheme(2);
  ASSERT_TRUE(test::pumpUntil([&] { return told == 1; }, 3000ms));
  EXPECT_EQ(brightness.brightness(), Brightness::light);
  // Set to false first, since it is already true and setting true alone would change nothing.
  preferDark.set(false);
  preferDark.set(true);
  EXPECT_EQ(told, 1) << "GTK's setting no longer matters";
}

}  // namespace
}  // namespace nightdial
