// The security key card after a wrong key, photographed in the light and the
// dark theme (security-key-light.png, security-key-dark.png in the
// screenshot folder) for a person to look at; the test checks that the
// picture shows the card's colours.
#include <gtest/gtest.h>

#include "frame/views/theme/security_key_style.h"
#include "frame/views/theme/solid_theme_notifier.h"
#include "tests/ui/screenshot_support.h"
#include "tests/ui/security_key_fixture.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;
using test::SecurityKeyFixture;

class SecurityKeyScreenshot : public SecurityKeyFixture {};

TEST_F(SecurityKeyScreenshot, TheCardWithAWrongKeyInBothThemes) {
  for (auto brightness : {Brightness::light, Brightness::dark}) {
    const bool dark = brightness == Brightness::dark;
    SCOPED_TRACE(dark ? "dark" : "light");
    solidThemeNotifier().setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
    ThemeStyleSheet::instance().apply(dark ? SolidTheme::darkTheme() : appLightTheme());
    podWithKeys();
    answer.reset();
    runPrompt();
    ASSERT_TRUE(waitForCard());
    keyEntry()->grab_focus();
    keyEntry()->set_text("not the key");
    button("Submit")->clicked();
    ASSERT_TRUE(test::pumpUntil([&] { return keyError().has_value(); }));
    test::pumpFor(300ms);

    int x = 0, y = 0;
    window->get_window()->get_origin(x, y);
    const int width = window->get_allocated_width(), height = window->get_allocated_height();
    const auto picture =
        test::takeScreenshot(std::string("security-key-") + (dark ? "dark" : "light") + ".png", x, y, width, height);
    ASSERT_TRUE(picture);
    const auto& colours = SecurityKeyColours::forBrightness(brightness);
    // The page around the card, and the card itself beside the header.
    EXPECT_EQ(test::pixelOf(picture, 4, 4), colours.pageBackground & 0xFFFFFF);
    int cardX = 0, cardY = 0;
    card()->card().translate_coordinates(*window, 0, 0, cardX, cardY);
    EXPECT_EQ(test::pixelOf(picture, cardX + card()->card().get_allocated_width() / 2, cardY + 12),
              colours.cardBackground & 0xFFFFFF);
    card()->cancel();
    ASSERT_TRUE(test::pumpUntil([&] { return answer.has_value(); }));
  }
  solidThemeNotifier().setThemeMode(ThemeMode::system);
}

}  // namespace
}  // namespace nightdial
