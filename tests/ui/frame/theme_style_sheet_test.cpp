// The theme's style sheet as GTK reads it: it parses, widgets take its roles,
// and a subtree theme holds inside its subtree only.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cmath>

#include "frame/views/theme/theme_style_sheet.h"

namespace nightdial {
namespace {

/// 0xAARRGGBB of a GDK colour.
std::uint32_t argb(const Gdk::RGBA& c) {
  // GDK keeps channels as fractions, so a byte of 88 is read as 88 / 255. Rounding brings back 88,
  // where truncation could give 87 and fail an exact comparison.
  auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(v * 255)); };
  return byte(c.get_alpha()) << 24 | byte(c.get_red()) << 16 | byte(c.get_green()) << 8 | byte(c.get_blue());
}

Gdk::RGBA foreground(Gtk::Widget& widget) {
  // The colour is asked for the state the widget is in now, so a button that is insensitive or
  // hovered would give that state's colour.
  auto context = widget.get_style_context();
  return context->get_color(context->get_state());
}

// Equal to the theme that SetUp registers for the clock page, so tests can take their expected
// values from a fresh copy.
Theme clockTheme() {
  Theme theme = Theme::fromSeed(0xFF2E5A88, Brightness::dark);
  theme.colours = theme.colours.withSurface(0xFF000000);
  return theme;
}

// One window holds app widgets beside a clock page with its own theme. The style sheet is a shared
// instance that keeps the last theme applied, so SetUp applies the light one again before each
// test.
class ThemeStyleSheetTest : public testing::Test {
 protected:
  void SetUp() override {
    ThemeStyleSheet::instance().setSubtreeTheme("nightdial-clock-theme", clockTheme());
    ThemeStyleSheet::instance().apply(light);
    window.add(outer);
    outer.pack_start(appLabel);
    outer.pack_start(appButton);
    outer.pack_start(clockPage);
    useSubtreeTheme(clockPage, "nightdial-clock-theme");
    clockPage.pack_start(face);
    clockPage.pack_start(clockButton);
    window.show_all();
  }

  Theme light = Theme::fromSeed(0xFF2E5A88, Brightness::light);
  // The window is declared before its children, so on destruction the children go first and the
  // window last.
  Gtk::Window window;
  Gtk::Box outer{Gtk::ORIENTATION_VERTICAL};
  Gtk::Label appLabel{"App"};
  Gtk::Button appButton{"Button"};
  Gtk::Box clockPage{Gtk::ORIENTATION_VERTICAL};
  Gtk::DrawingArea face;
  Gtk::Button clockButton{"Clock button"};
};

TEST_F(ThemeStyleSheetTest, StyleSheetParsesWithoutErrorsForEveryTheme) {
  // The clock's theme also takes a turn as the app's theme. The error count is read right after
  // each apply, and the whole sheet is printed if it is not 0.
  for (const Theme& theme : {light, SolidTheme::darkTheme(), clockTheme()}) {
    ThemeStyleSheet::instance().apply(theme);
    EXPECT_EQ(ThemeStyleSheet::instance().parseErrors(), 0) << ThemeStyleSheet::instance().css();
    // The subtree theme was registered once in SetUp, so its rules have to be written again into
    // each sheet that apply generates.
    EXPECT_NE(ThemeStyleSheet::instance().css().find(".nightdial-clock-theme"), std::string::npos);
  }
}

TEST_F(ThemeStyleSheetTest, WidgetsOfTheAppTakeTheActiveScheme) {
  EXPECT_EQ(argb(foreground(appLabel)), light.colours.onSurface) << "labels inherit the window's on-surface";
  EXPECT_EQ(argb(foreground(appButton)), light.colours.primary);
  auto colour = Gdk::RGBA();
  // Named colours are looked up apart from the widgets' own colours: style rules that refer to
  // theme_fg_color or theme_bg_color depend on them.
  ASSERT_TRUE(window.get_style_context()->lookup_color("theme_primary", colour));
  EXPECT_EQ(argb(colour), light.colours.primary);
  ASSERT_TRUE(window.get_style_context()->lookup_color("theme_fg_color", colour));
  EXPECT_EQ(argb(colour), light.colours.onSurface);
  ASSERT_TRUE(window.get_style_context()->lookup_color("theme_bg_color", colour));
  EXPECT_EQ(argb(colour), light.colours.surface);

  // A change of theme reaches the same widgets.
  ThemeStyleSheet::instance().apply(SolidTheme::darkTheme());
  // No main loop runs between apply and this read, so the new colours must be there as soon as
  // apply returns.
  EXPECT_EQ(argb(foreground(appLabel)), SolidTheme::darkTheme().colours.onSurface);
  EXPECT_EQ(argb(themeAccentColour(appLabel)), SolidTheme::darkTheme().colours.primary);
}

TEST_F(ThemeStyleSheetTest, SubtreeTakesItsOwnThemeForForegroundAndAccent) {
  const Theme clock = clockTheme();
  // A drawing area paints itself, so it depends on reading the right foreground and roles from its
  // style context.
  EXPECT_EQ(argb(foreground(face)), clock.colours.onSurface) << "the face's colour is the clock's on-surface";
  EXPECT_EQ(argb(themeAccentColour(face)), clock.colours.primary);
  EXPECT_EQ(argb(foreground(clockButton)), clock.colours.primary);
  EXPECT_EQ(argb(themeRoleColour(face, "surface")), 0xFF000000u);
  // Outside the subtree, the app's theme.
  EXPECT_EQ(argb(themeAccentColour(appLabel)), light.colours.primary);
  EXPECT_EQ(argb(themeRoleColour(appLabel, "onSurface")), light.colours.onSurface);
  // The query leaves the widget's classes as they were.
  EXPECT_FALSE(face.get_style_context()->has_class("nightdial-role-primary"));
}

}  // namespace
}  // namespace nightdial
