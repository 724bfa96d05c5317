// The generated colour schemes and the themes made from them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "frame/views/theme/colour_scheme.h"
#include "frame/views/theme/generated_schemes.h"
#include "frame/views/theme/theme.h"

namespace nightdial {
namespace {

/// A file of the repository (the test environment's variables do not all
/// reach discovered tests, so the root is compiled in).
std::string readSourceFile(const std::string& relative) {
  const auto root = std::filesystem::path(NIGHTDIAL_SOURCE_ROOT);
  // A file that can't be opened gives an empty string, not an error; the searches made in the text
  // then fail their expectations.
  std::ifstream in(root / relative);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ColourSchemes, RolesMatchTheReferenceValues) {
  // Values of the reference library 0.4.0, tonal spot, contrast 0.
  const auto light = ColourScheme::fromSeed(0xFF2E5A88, Brightness::light);
  // Colours are packed as 0xAARRGGBB, with the opacity in the top byte. Here that byte is FF, so
  // the red, green and blue parts are 37, 61 and 8E.
  EXPECT_EQ(light.primary, 0xFF37618Eu);
  EXPECT_EQ(light.onPrimary, 0xFFFFFFFFu);
  EXPECT_EQ(light.onPrimaryContainer, 0xFF1A4975u) << "0.2.7 gave 0xFF001D36 here: the wrong library version";
  EXPECT_EQ(light.surface, 0xFFF8F9FFu);
  EXPECT_EQ(light.onSurface, 0xFF191C20u);
  EXPECT_EQ(light.surfaceContainer, 0xFFECEEF4u);
  EXPECT_EQ(light.outline, 0xFF73777Fu);
  EXPECT_EQ(light.inverseSurface, 0xFF2E3135u);
  EXPECT_EQ(light.tertiary, 0xFF6B5778u);

  const auto dark = ColourScheme::fromSeed(0xFF2E5A88, Brightness::dark);
  EXPECT_EQ(dark.primary, 0xFFA1CAFDu);
  EXPECT_EQ(dark.onPrimary, 0xFF003259u);
  EXPECT_EQ(dark.surface, 0xFF111418u);
  EXPECT_EQ(dark.onSurface, 0xFFE1E2E8u);
  EXPECT_EQ(dark.surfaceContainerHighest, 0xFF32353Au);
  EXPECT_EQ(dark.error, 0xFFFFB4ABu);

  const auto blue = ColourScheme::fromSeed(0xFF2196F3, Brightness::dark);
  EXPECT_EQ(blue.primary, 0xFFA0CAFDu);
  EXPECT_EQ(blue.onPrimary, 0xFF003258u);
  EXPECT_EQ(blue.primaryContainer, 0xFF194975u);
  EXPECT_EQ(blue.onSurfaceVariant, 0xFFC3C7CFu);
  EXPECT_EQ(blue.surface, 0xFF111418u);
}

TEST(ColourSchemes, EveryRoleIsFilledAndOpaque) {
  for (const ColourScheme* scheme : {&generated::seed2E5A88Light(), &generated::seed2E5A88Dark(),
                                     &generated::seed2196F3Dark()}) {
    for (const auto& role : colourRoles()) {
      // Each role entry holds a member pointer, so one loop reaches all listed fields. The member
      // access binds tighter than the shift, and shifting by 24 bits leaves the opacity byte:
      // 0xFF37618E becomes 0xFF.
      EXPECT_EQ(scheme->*role.field >> 24, 0xFFu) << role.name;
    }
    // Only shadow and scrim are black; a role left at its zero default
    // would show up here.
    std::set<std::string> black;
    for (const auto& role : colourRoles()) {
      if (scheme->*role.field == 0xFF000000u) black.insert(role.name);
    }
    // Comparing whole sets catches both a further role that turned black and a shadow or scrim
    // that is no longer black.
    EXPECT_EQ(black, (std::set<std::string>{"shadow", "scrim"}));
  }
  // Dividing the sizes counts the fields, which holds as long as the struct has nothing but 32-bit
  // colours. A field added without a role entry makes the two numbers differ, so the loops above
  // can't silently pass it by.
  EXPECT_EQ(colourRoles().size(), sizeof(ColourScheme) / sizeof(std::uint32_t)) << "a field has no role entry";
}

TEST(ColourSchemes, UnknownSeedIsAClearError) {
  try {
    (void)ColourScheme::fromSeed(0xFF123456, Brightness::light);
    // Reached only if fromSeed returned, which means that an unknown seed was accepted. An
    // exception of another type is not caught below and fails the test as well.
    FAIL() << "no table for this seed";
  } catch (const std::invalid_argument& error) {
    // The message has to name the seed in the hexadecimal form used in the source, so that it can
    // be searched for.
    EXPECT_NE(std::string(error.what()).find("0xFF123456"), std::string::npos) << error.what();
  }
  // Tables belong to a pair of seed and brightness: this seed is found for dark, as the tests
  // above show, but not for light.
  EXPECT_THROW((void)ColourScheme::fromSeed(0xFF2196F3, Brightness::light), std::invalid_argument);
}

TEST(ColourSchemes, GeneratedWithThePinnedLibraryVersion) {
  const std::string package = readSourceFile("tools/colour-schemes/package.json");
  const std::string lock = readSourceFile("tools/colour-schemes/package-lock.json");
  // The closing quote is left off here and added in the search. The opening quote directly before
  // the number means that a range such as "^0.4.0" does not match, and the closing one rules out a
  // longer version that merely starts with the same digits.
  const std::string pin = std::string("\"@material/material-color-utilities\": \"") + generated::colourLibraryVersion;
  EXPECT_NE(package.find(pin + "\""), std::string::npos) << "package.json pins another version than the tables";
  EXPECT_NE(lock.find(std::string("\"version\": \"") + generated::colourLibraryVersion + "\""), std::string::npos);
  // The header's own text must name the library with the version held in its constant, so changing
  // one without the other fails here.
  const std::string header = readSourceFile("frame/views/theme/generated_schemes.h");
  EXPECT_NE(header.find(std::string("@material/material-color-utilities ") + generated::colourLibraryVersion),
            std::string::npos);
}

TEST(Themes, ClockSurfaceAndTheFramesDarkTheme) {
  const auto clock = ColourScheme::fromSeed(0xFF2E5A88, Brightness::dark).withSurface(0xFF000000);
  EXPECT_EQ(clock.surface, 0xFF000000u);
  // The background follows the surface to black, while primary and surfaceContainer keep the
  // colours of the seed's dark scheme.
  EXPECT_EQ(clock.background, 0xFF000000u);
  EXPECT_EQ(clock.primary, 0xFFA1CAFDu) << "only the surface changes";
  EXPECT_EQ(clock.surfaceContainer, 0xFF1D2024u);

  const Theme& dark = SolidTheme::darkTheme();
  EXPECT_EQ(dark.brightness, Brightness::dark);
  // The frame's dark theme comes from another seed than the clock scheme above, so changing one
  // seed does not alter the other.
  EXPECT_EQ(dark.colours, ColourScheme::fromSeed(0xFF2196F3, Brightness::dark));
  EXPECT_EQ(dark.shapes.cardRadius, 8);
  EXPECT_EQ(dark.shapes.cardElevation, 2);
  EXPECT_EQ(dark.shapes.buttonRadius, 8);
  EXPECT_EQ(dark.shapes.buttonPaddingX, 32);
  EXPECT_EQ(dark.shapes.buttonPaddingY, 16);
  EXPECT_EQ(dark.shapes.fieldPadding, 16);
  EXPECT_EQ(dark.shapes.dialogMaxWidth, 500);
  EXPECT_FALSE(dark.shapes.centreAppBarTitle);

  const Theme light = Theme::fromSeed(0xFF2E5A88, Brightness::light);
  // The snack bar takes the inverse pair, so its background and its text have to change together
  // to stay readable.
  EXPECT_EQ(light.snackBar.background, light.colours.inverseSurface);
  EXPECT_EQ(light.snackBar.textColour, light.colours.inverseOnSurface);
}

TEST(Themes, SnakeCaseNames) {
  EXPECT_EQ(snakeCase("primary"), "primary");
  // Each capital starts a new word: it becomes an underscore and its small letter.
  EXPECT_EQ(snakeCase("onPrimaryContainer"), "on_primary_container");
  EXPECT_EQ(snakeCase("surfaceContainerHighest"), "surface_container_highest");
}

}  // namespace
}  // namespace nightdial
