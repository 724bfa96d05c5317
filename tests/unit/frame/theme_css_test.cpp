// The style sheet made from a theme: the roles land where they must.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "frame/views/theme/theme_css.h"

namespace nightdial {
namespace {

/// The declarations ("color" → "#191c20") of every rule whose selector list
/// holds `selector`, later rules overriding earlier ones as in CSS.
std::map<std::string, std::string> declarations(const std::string& css, const std::string& selector) {
  // A simple scanner for flat rules, not a full CSS parser. It pairs each opening brace with the
  // next closing one, so nested blocks or braces inside values would confuse it. Matching rules
  // are merged in the order of the sheet, without regard to specificity.
  std::map<std::string, std::string> result;
  std::size_t at = 0;
  while (true) {
    const auto open = css.find('{', at);
    if (open == std::string::npos) break;
    const auto close = css.find('}', open);
    // The selector list starts after the previous rule or statement.
    auto start = css.rfind('}', open);
    const auto semicolon = css.rfind(';', open);
    // Takes the later of the two ends. A semicolon comes after the last closing brace when a
    // statement such as @define-color stands directly before the rule.
    if (start == std::string::npos || (semicolon != std::string::npos && semicolon > start)) start = semicolon;
    // For the first rule, with nothing before it, start is npos. The unsigned arithmetic then
    // wraps round: open - npos - 1 equals open, which is the length of all the text before the
    // brace.
    std::string selectors = css.substr(start == std::string::npos ? 0 : start + 1, open - start - 1);
    // A comment ahead of the rule would otherwise become part of its first selector.
    const auto comment = selectors.rfind("*/");
    if (comment != std::string::npos) selectors = selectors.substr(comment + 2);
    bool matches = false;
    std::size_t from = 0;
    // For "a, b" of length 4 the first comma is at 1, so from becomes 2. The second piece runs to
    // the end and from becomes 5, which ends the loop.
    while (from <= selectors.size()) {
      auto comma = selectors.find(',', from);
      if (comma == std::string::npos) comma = selectors.size();
      std::string one = selectors.substr(from, comma - from);
      // A blank piece is erased whole here. The next line then finds nothing, and npos + 1 is 0,
      // so it does no harm.
      one.erase(0, one.find_first_not_of(" \n"));
      one.erase(one.find_last_not_of(" \n") + 1);
      // The whole selector has to be equal: asking for "button" finds neither "button:disabled"
      // nor "combobox button".
      if (one == selector) matches = true;
      from = comma + 1;
    }
    if (matches) {
      const std::string body = css.substr(open + 1, close - open - 1);
      std::size_t line = 0;
      while (line < body.size()) {
        auto end = body.find(';', line);
        // A declaration counts only if a semicolon ends it. The white space after the last one
        // stops the loop here.
        if (end == std::string::npos) break;
        std::string decl = body.substr(line, end - line);
        // Split at the first colon, so a value may hold further colons.
        const auto colon = decl.find(':');
        std::string name = decl.substr(0, colon);
        name.erase(0, name.find_first_not_of(" \n"));
        std::string value = decl.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        // Assignment replaces an earlier value, which lets the later rule win.
        result[name] = value;
        line = end + 1;
      }
    }
    at = close + 1;
  }
  return result;
}

// One sheet holds the light app theme and, under a class of its own, a dark theme with a black
// surface. Both grow from the same seed, so the tests can tell by the colour which theme a rule
// used.
class ThemeCssTest : public testing::Test {
 protected:
  Theme light = Theme::fromSeed(0xFF2E5A88, Brightness::light);
  Theme clock = [] {
    Theme t = Theme::fromSeed(0xFF2E5A88, Brightness::dark);
    t.colours = t.colours.withSurface(0xFF000000);
    return t;
  }();
  // Declared last, because it is built from the two themes above.
  std::string css = buildThemeCss(light, {{"nightdial-clock-theme", clock}});
};

TEST_F(ThemeCssTest, NamedColoursOfTheActiveTheme) {
  // The seed is not used as the primary colour itself: 2E5A88 leads to #37618e in the light
  // scheme.
  EXPECT_NE(css.find("@define-color theme_primary #37618e;"), std::string::npos);
  EXPECT_NE(css.find("@define-color theme_fg_color #191c20;"), std::string::npos) << "foreground = on surface";
  EXPECT_NE(css.find("@define-color theme_bg_color #f8f9ff;"), std::string::npos) << "background = surface";
  EXPECT_NE(css.find("@define-color theme_selected_bg_color #37618e;"), std::string::npos);
  EXPECT_NE(css.find("@define-color theme_on_primary_container #1a4975;"), std::string::npos);
  for (const auto& role : colourRoles()) {
    // The space after the name matters. Without it, theme_primary would also be found in
    // theme_primary_container.
    EXPECT_NE(css.find("@define-color theme_" + snakeCase(role.name) + " "), std::string::npos) << role.name;
  }
  // The subtree's colours are named under its own prefix, never as theme_*.
  EXPECT_NE(css.find("@define-color nightdial_clock_theme_primary #a1cafd;"), std::string::npos);
  EXPECT_EQ(css.find("@define-color theme_primary #a1cafd"), std::string::npos);
}

TEST_F(ThemeCssTest, WidgetsTakeTheRolesOfTheScheme) {
  struct Case {
    std::string selector, property, value;
  };
  // The disabled button shows how a see-through colour is written: on surface is 191c20, which is
  // 25, 28 and 32 in decimal, followed by the opacity.
  const std::vector<Case> cases{
      {"window", "background-color", "#f8f9ff"},           // surface
      {"window", "color", "#191c20"},                      // on surface
      {"button", "color", "#37618e"},                      // primary text on an elevated button
      {"button", "background-color", "#f2f3fa"},           // surface container low
      {"button.suggested-action", "background-color", "#37618e"},
      {"button.suggested-action", "color", "#ffffff"},
      {"button:disabled", "color", "rgba(25,28,32,0.38)"}, // on surface at 38 %
      {"switch:checked", "background-color", "#37618e"},
      {"switch slider", "background-color", "#73777f"},    // outline
      {"switch:checked slider", "background-color", "#ffffff"},
      {"entry", "border", "1px solid #73777f"},
      {"entry:focus", "border-color", "#37618e"},
      {"row:selected", "background-color", "#d7e3f8"},     // secondary container
      {"row:selected", "color", "#3c4858"},
      {"headerbar", "background-color", "#eceef4"},        // surface container
      {"dialog", "background-color", "#e6e8ee"},           // surface container high
      {"popover", "background-color", "#eceef4"},
      {"menu", "background-color", "#eceef4"},
      {"tooltip", "background-color", "#2e3135"},          // inverse surface
      {"tooltip", "color", "#eff0f7"},
      {".nightdial-snackbar", "background-color", "#2e3135"},
      {"spinner", "color", "#37618e"},
      {".nightdial-role-primary", "color", "#37618e"},
      {".nightdial-role-on-surface", "color", "#191c20"},
      {"separator", "background-color", "#c3c6cf"},        // outline variant
  };
  for (const auto& c : cases) {
    const auto found = declarations(css, c.selector);
    // Stops here if the property is missing, since at() in the next line would throw without
    // naming the selector.
    ASSERT_TRUE(found.count(c.property)) << c.selector << " has no " << c.property;
    EXPECT_EQ(found.at(c.property), c.value) << c.selector << " " << c.property;
  }
}

TEST_F(ThemeCssTest, SubtreeRulesUseTheSubtreeTheme) {
  const auto root = declarations(css, ".nightdial-clock-theme");
  // The black comes from withSurface in the fixture, not from the seed.
  EXPECT_EQ(root.at("background-color"), "#000000");
  EXPECT_EQ(root.at("color"), "#e1e2e8");
  // Without a space the selector means one element that carries both classes. With a space, as in
  // the lines below, it means a widget inside the subtree.
  EXPECT_EQ(declarations(css, ".nightdial-clock-theme.nightdial-see-through").at("background-color"), "transparent");
  EXPECT_EQ(declarations(css, ".nightdial-clock-theme .nightdial-role-primary").at("color"), "#a1cafd");
  EXPECT_EQ(declarations(css, ".nightdial-clock-theme button").at("color"), "#a1cafd");
  EXPECT_EQ(declarations(css, ".nightdial-clock-theme switch:checked").at("background-color"), "#a1cafd");
  // The subtree comes after the app's rules, so that equal selectors favour it.
  EXPECT_LT(css.find("\n.nightdial-role-primary {"), css.find(".nightdial-clock-theme .nightdial-role-primary"));
}

TEST_F(ThemeCssTest, ShapesAndSnackBarOfTheTheme) {
  // Changed on a copy, so the fixture's theme and its sheet stay as they are.
  Theme custom = light;
  custom.shapes.buttonRadius = 8;
  custom.shapes.fieldRadius = 8;
  // The checks below tie the 14 to the font size, the 8 to the corner radius and the last value,
  // true, to floating.
  custom.snackBar = SnackBarTheme{0xFF212121, 0xFFE0E0E0, 14, 4, 8, true};
  const std::string sheet = buildThemeCss(custom);
  EXPECT_EQ(declarations(sheet, "button.nightdial-raised").at("border-radius"), "8px");
  EXPECT_EQ(declarations(sheet, "entry").at("border-radius"), "8px");
  const auto bar = declarations(sheet, ".nightdial-snackbar");
  EXPECT_EQ(bar.at("background-color"), "#212121");
  EXPECT_EQ(bar.at("color"), "#e0e0e0");
  EXPECT_EQ(bar.at("font-size"), "14px");
  EXPECT_EQ(bar.at("border-radius"), "8px");
  EXPECT_EQ(bar.at("margin"), "12px") << "a floating snack bar keeps off the edge";
}

TEST_F(ThemeCssTest, ButtonsListsAndNavigationTakeOneShapeInBothThemes) {
  // Seed, brightness, radius and padding all differ from the light theme. Whatever comes out equal
  // below therefore does not depend on them.
  const Theme dark = [] {
    Theme t = Theme::fromSeed(0xFF2196F3, Brightness::dark);
    t.shapes.buttonRadius = 8;
    t.shapes.buttonPaddingX = 32;
    t.shapes.buttonPaddingY = 16;
    return t;
  }();
  const std::string darkSheet = buildThemeCss(dark);
  // Only raised buttons take the theme's button shape; a dialog's Close,
  // a drop-down list, icon buttons and navigation items look alike.
  for (const std::string selector : {"button", "button.text-button", "combobox button", "button.image-button",
                                     "button.nightdial-nav-item", ".nightdial-nav-indicator"}) {
    const auto inLight = declarations(css, selector);
    const auto inDark = declarations(darkSheet, selector);
    for (const std::string property : {"border-radius", "padding"}) {
      // A property missing from both sheets counts as alike. One missing from a single sheet is a
      // failure.
      ASSERT_EQ(inLight.count(property), inDark.count(property)) << selector << " " << property;
      if (inLight.count(property)) {
        EXPECT_EQ(inLight.at(property), inDark.at(property)) << selector << " " << property;
      }
    }
  }
  EXPECT_EQ(declarations(css, "button").at("border-radius"), "9999px");
  EXPECT_EQ(declarations(darkSheet, "button.nightdial-raised").at("border-radius"), "8px");
  // CSS names the vertical padding first, so buttonPaddingY comes before buttonPaddingX.
  EXPECT_EQ(declarations(darkSheet, "button.nightdial-raised").at("padding"), "16px 32px");
  // The light theme sets no radius of its own here, so 20px is the default for raised buttons.
  EXPECT_EQ(declarations(css, "button.nightdial-raised").at("border-radius"), "20px");
  // The selected destination's pill, in the rail and the bottom bar alike.
  EXPECT_EQ(declarations(css, ".nightdial-nav-indicator").at("background-color"), "#d7e3f8");
}

TEST_F(ThemeCssTest, TheFocusRingIsTwoPixelsOfPrimaryFollowingTheCorners) {
  struct Case {
    std::string selector, radius;
  };
  // The helper does not apply "*:focus" to a button as GTK would, so each selector has to carry
  // the complete ring in rules that name it. The radius follows the widget's own corners: 20px for
  // a raised button, 9999px for the fully rounded ones.
  for (const Case& c : {Case{"*:focus", "8px"}, Case{"button:focus", "9999px"}, Case{"switch:focus", "9999px"},
                        Case{"button.image-button:focus", "9999px"}, Case{"combobox button:focus", "9999px"},
                        Case{"button.nightdial-nav-item:focus", "16px"}, Case{"row:focus", "12px"},
                        Case{"button.nightdial-raised:focus", "20px"}}) {
    const auto ring = declarations(css, c.selector);
    ASSERT_TRUE(ring.count("outline-style")) << c.selector;
    EXPECT_EQ(ring.at("outline-style"), "solid") << c.selector;
    EXPECT_EQ(ring.at("outline-width"), "2px") << c.selector;
    EXPECT_EQ(ring.at("outline-color"), "#37618e") << c.selector;
    EXPECT_EQ(ring.at("-gtk-outline-radius"), c.radius) << c.selector;
    EXPECT_EQ(ring.at("outline-offset"), "-2px") << c.selector << ": a ring outside would stay behind";
  }
  // GTK draws no outline round a switch: a shadow ring while the window
  // shows keyboard focus stands in.
  EXPECT_EQ(declarations(css, ".nightdial-focus-visible switch:focus").at("box-shadow"),
            "0 0 0 4px #37618e, 0 0 0 2px #f2f3fa");
  // In the dark subtree the ring takes that theme's primary.
  EXPECT_EQ(declarations(css, ".nightdial-clock-theme switch:focus").at("outline-color"), "#a1cafd");
}

TEST_F(ThemeCssTest, TooltipPanelsAndMessagesComeFromTheTheme) {
  const Theme dark = Theme::fromSeed(0xFF2196F3, Brightness::dark);
  const std::string darkSheet = buildThemeCss(dark);
  EXPECT_EQ(declarations(css, ".nightdial-tooltip").at("background-color"), "#f5f5f5");
  EXPECT_EQ(declarations(css, ".nightdial-tooltip label").at("color"), "rgba(0,0,0,0.871)");
  EXPECT_EQ(declarations(darkSheet, ".nightdial-tooltip").at("background-color"), "#424242");
  EXPECT_EQ(declarations(darkSheet, ".nightdial-tooltip label").at("color"), "#ffffff");
  EXPECT_EQ(declarations(css, ".nightdial-tooltip-window.composited .nightdial-tooltip").at("border-radius"), "25px");
  // Without a compositor the panel keeps a thin outline.
  EXPECT_EQ(declarations(css, ".nightdial-tooltip-window.solid .nightdial-tooltip").at("border"), "1px solid #73777f");
  EXPECT_EQ(declarations(darkSheet, ".nightdial-tooltip-window.solid .nightdial-tooltip").at("border"), "1px solid #8d9199");
  EXPECT_EQ(declarations(css, ".nightdial-msg-box").at("background-color"), "#737373");
  EXPECT_EQ(declarations(css, ".nightdial-msg-box label").at("color"), "#ffffff");
  EXPECT_EQ(declarations(css, ".nightdial-busy-message").at("color"), "#ffffff");
  EXPECT_EQ(declarations(css, ".nightdial-boxed-list").at("border-radius"), "12px");
  EXPECT_EQ(declarations(css, ".nightdial-boxed-list > separator").at("background-color"), "#c3c6cf");
}

TEST(ThemeCssColours, ConversionsAndBlending) {
  // Colours are 32-bit numbers with the opacity in the top byte. A fully opaque one is written as
  // hex, any other as rgba with the opacity divided by 255: 0x80 is 128, and 128 / 255 gives
  // 0.502.
  EXPECT_EQ(cssColour(0xFF37618E), "#37618e");
  EXPECT_EQ(cssColour(0x00000000), "rgba(0,0,0,0)");
  EXPECT_EQ(cssColour(0x80FF0000), "rgba(255,0,0,0.502)");
  // 0.38 * 255 is 96.9, which is rounded to 97, or 0x61. Cutting off the fraction would give 0x60.
  EXPECT_EQ(withOpacity(0xFF191C20, 0.38), 0x61191C20u);
  // Halfway between 0 and 255 is 127.5, which is rounded up to 128, or 0x80. The amounts 0 and 1
  // below have to return the first and the second colour exactly.
  EXPECT_EQ(blendColour(0xFF000000, 0xFFFFFFFF, 0.5), 0xFF808080u);
  EXPECT_EQ(blendColour(0xFF102030, 0xFFFFFFFF, 0), 0xFF102030u);
  EXPECT_EQ(blendColour(0xFF102030, 0xFF405060, 1), 0xFF405060u);
  // Class names join the words of a role with hyphens, whereas the named colours use underscores.
  EXPECT_EQ(roleClass("onSurfaceVariant"), "nightdial-role-on-surface-variant");
}

}  // namespace
}  // namespace nightdial
