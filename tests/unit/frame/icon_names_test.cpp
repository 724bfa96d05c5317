// Material icon names and the glyphs drawn for them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frame/views/icons/material_icon_names.h"

namespace nightdial {
namespace {

// A style ending is dropped when the font lacks that style, but "_outlined" tries the font's
// "_outline" glyph first: "info_outlined" gives "info_outline", while "feedback_outlined" ends at
// "feedback". A bare ending or an empty name gives no glyph.
TEST(MaterialIconNames, MissingStylesFallBackToTheNearestGlyph) {
  struct Case {
    std::string name;
    std::optional<std::string> drawn;
  };
  const std::vector<Case> cases{
      {"dark_mode", "dark_mode"},
      {"wb_sunny_outlined", "wb_sunny"},                // the font has no outlined sun
      {"desktop_windows_outlined", "desktop_windows"},
      {"feedback_outlined", "feedback"},
      {"info_outlined", "info_outline"},                // the font's own outline variant wins
      {"person_outlined", "person_outline"},
      {"info_outline", "info_outline"},
      {"lock_rounded", "lock"},
      {"menu_sharp", "menu"},
      {"no_such_icon", std::nullopt},
      {"_outlined", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(resolveMaterialIconName(c.name), c.drawn) << c.name;
}

TEST(MaterialIconNames, GlyphsAreTheFontsCodePointsInUtf8) {
  // U+E51C splits into the bits 1110, 010100 and 011100, which UTF-8 stores as EE 94 9C.
  EXPECT_EQ(materialIconGlyph("dark_mode"), "\xEE\x94\x9C");     // U+E51C
  EXPECT_EQ(materialIconGlyph("wb_sunny_outlined"), "\xEE\x90\xB0");  // U+E430
  EXPECT_EQ(materialIconGlyph("brightness_auto"), "\xEE\x86\xAB");    // U+E1AB
  EXPECT_EQ(materialIconGlyph("push_pin"), "\xEF\x84\x8D");           // U+F10D
  EXPECT_EQ(materialIconGlyph("nothing_here"), std::nullopt);
  for (const auto& name : knownMaterialIconNames()) {
    const auto glyph = materialIconGlyph(name);
    // ASSERT ends the test here, since the next check dereferences the glyph.
    ASSERT_TRUE(glyph) << name;
    // The private use area runs from U+E000 to U+F8FF, and UTF-8 writes code points of that range
    // in three bytes.
    EXPECT_EQ(glyph->size(), 3u) << name << ": every icon sits in the private use area";
  }
}

}  // namespace
}  // namespace nightdial
