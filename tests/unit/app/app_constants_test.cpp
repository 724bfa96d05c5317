/*
 * Pins the title text and the theme values, so that a changed colour or radius shows up as a
 * failed test.
 */
#include "app/constants/app_constants.h"

#include <gtest/gtest.h>

namespace nightdial {
namespace {

TEST(AppConstants, TheHeadingHasTwoLines) {
  EXPECT_EQ(appTitleLines(), "Nightdial\nPrivacy-First Fullscreen Clock");
}

TEST(AppConstants, TheClockThemeIsDarkOnPureBlack) {
  EXPECT_EQ(clockTheme().brightness, Brightness::dark);
  // The colours are ARGB words: 0xFF is full opacity, the zeros are black.
  EXPECT_EQ(clockTheme().colours.surface, 0xFF000000u);
  EXPECT_EQ(appLightTheme().brightness, Brightness::light);
  EXPECT_EQ(appLightTheme().snackBar.background, 0xFF212121u);
  EXPECT_EQ(appLightTheme().snackBar.textColour, 0xFFE0E0E0u);
  EXPECT_EQ(appLightTheme().snackBar.cornerRadius, 8);
}

}  // namespace
}  // namespace nightdial
