#include "frame/views/theme/theme_css.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string_view>

#include "frame/views/theme/css_rule_writer.h"
#include "frame/views/theme/style_classes.h"
#include "frame/views/theme/theme_css_rules.h"

namespace nightdial {
namespace css {

std::string px(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%gpx", value);
  return text;
}

// Two black layers, the second at half the offset and blur of the first: elevation 4 gives offsets
// 2 and 1 and blurs 4 and 2. Zero or less gives "none", which also clears a shadow set by a weaker
// rule.
std::string shadow(double elevation) {
  if (elevation <= 0) return "none";
  char text[160];
  std::snprintf(text, sizeof text, "0 %gpx %gpx rgba(0,0,0,0.3), 0 %gpx %gpx rgba(0,0,0,0.15)", elevation / 2,
                elevation, elevation / 4, elevation / 2);
  return text;
}

std::string decl(std::string_view property, const std::string& value) {
  return "  " + std::string(property) + ": " + value + ";\n";
}

std::string withAlpha(std::uint32_t argb, double alpha) {
  char text[48];
  std::snprintf(text, sizeof text, "rgba(%u,%u,%u,%g)", (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, alpha);
  return text;
}

std::string colour(std::string_view property, std::uint32_t argb) { return decl(property, cssColour(argb)); }

void RuleWriter::rule(std::initializer_list<std::string_view> selectors, const std::string& body) {
  bool first = true;
  for (auto selector : selectors) {
    if (!first) _out << ",\n";
    // The scope is repeated for every selector, since a comma starts a new one: without it, only
    // the first would stay inside the subtree.
    _out << _scope << selector;
    first = false;
  }
  _out << " {\n" << body << "}\n";
}

}  // namespace css

namespace {

using css::colour;
using css::decl;
using css::disabledContent;

void writeNamedColours(std::ostringstream& out, const Theme& theme) {
  const ColourScheme& c = theme.colours;
  auto define = [&](std::string_view name, std::uint32_t argb) {
    out << "@define-color " << name << " " << cssColour(argb) << ";\n";
  };
  // The standard names that GTK themes and widgets look up.
  define("theme_fg_color", c.onSurface);
  define("theme_bg_color", c.surface);
  define("theme_text_color", c.onSurface);
  define("theme_base_color", c.surface);
  define("theme_selected_bg_color", c.primary);
  define("theme_selected_fg_color", c.onPrimary);
  define("theme_unfocused_fg_color", c.onSurface);
  define("theme_unfocused_bg_color", c.surface);
  define("theme_unfocused_text_color", c.onSurface);
  define("theme_unfocused_base_color", c.surface);
  define("theme_unfocused_selected_bg_color", c.primary);
  define("theme_unfocused_selected_fg_color", c.onPrimary);
  define("insensitive_fg_color", withOpacity(c.onSurface, disabledContent));
  define("insensitive_bg_color", c.surface);
  define("insensitive_base_color", c.surface);
  define("borders", c.outlineVariant);
  define("unfocused_borders", c.outlineVariant);
  define("error_color", c.error);
  define("warning_color", c.tertiary);
  define("success_color", c.primary);
  // Every role of the scheme: theme_primary, theme_on_primary, ...
  for (const auto& role : colourRoles()) define("theme_" + snakeCase(role.name), c.*role.field);
}

}  // namespace

std::string seeThroughLayerCss() {
  const std::string layer = std::string(".") + styleClass::seeThroughLayer;
  return layer + ", " + layer + ".background, window" + layer +
         " { background-color: transparent; background-image: none; box-shadow: none; }";
}

// Turns "on_primary" into "nightdial-role-on-primary", without the leading dot;
// writeRoleClassRules adds that when it uses the name as a selector.
std::string roleClass(const std::string& roleName) {
  std::string name = snakeCase(roleName);
  std::replace(name.begin(), name.end(), '_', '-');
  return "nightdial-role-" + name;
}

std::string cssColour(std::uint32_t argb) {
  const unsigned a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  char text[40];
  if (a == 0xFF) {
    std::snprintf(text, sizeof text, "#%02x%02x%02x", r, g, b);
  } else {
    std::snprintf(text, sizeof text, "rgba(%u,%u,%u,%.3g)", r, g, b, a / 255.0);
  }
  return text;
}

// Keeps the alpha of `base` and ignores that of `over`. A channel of 32 under 240 at 0.5 becomes
// 136.
std::uint32_t blendColour(std::uint32_t base, std::uint32_t over, double opacity) {
  // The clamp keeps every channel within 0 to 255, so none spills into its neighbour's bits.
  opacity = std::clamp(opacity, 0.0, 1.0);
  auto channel = [&](int shift) {
    const double from = (base >> shift) & 0xFF, to = (over >> shift) & 0xFF;
    return static_cast<std::uint32_t>(std::lround(from + (to - from) * opacity)) << shift;
  };
  return (base & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

// Replaces the old alpha instead of multiplying it: 0.5 gives 127.5, rounded to 128, whatever
// `argb` had before.
std::uint32_t withOpacity(std::uint32_t argb, double opacity) {
  const auto alpha = static_cast<std::uint32_t>(std::lround(std::clamp(opacity, 0.0, 1.0) * 255));
  return (alpha << 24) | (argb & 0x00FFFFFFu);
}

std::string buildThemeCss(const Theme& active, const std::vector<SubtreeTheme>& subtrees) {
  std::ostringstream out;
  out << "/* Nightdial theme, made from the active colour scheme. */\n";
  writeNamedColours(out, active);
  css::RuleWriter app(out, "");
  css::writeRules(app, active);
  for (const auto& subtree : subtrees) {
    const ColourScheme& c = subtree.theme.colours;
    const std::string root = "." + subtree.cssClass;
    out << "/* The " << subtree.cssClass << " part of the window. */\n";
    // Its colours by name as well, for code that knows where it sits.
    std::string prefix = subtree.cssClass;
    // Named colours are global to the style sheet, so the class goes in front to keep them apart
    // from the active theme's: "side-pane" gives names starting "side_pane_".
    std::replace(prefix.begin(), prefix.end(), '-', '_');
    for (const auto& role : colourRoles()) {
      out << "@define-color " << prefix << "_" << snakeCase(role.name) << " " << cssColour(c.*role.field) << ";\n";
    }
    // The trailing space makes each rule match descendants of the root, not the root itself, which
    // therefore gets its own rule next.
    css::RuleWriter scoped(out, root + " ");
    out << root << " {\n" << colour("background-color", c.surface) << colour("color", c.onSurface) << "}\n";
    // Two classes on one element outrank the single class above, so the transparent background
    // wins.
    out << root << "." << seeThroughClass << " {\n" << decl("background-color", "transparent") << "}\n";
    css::writeRules(scoped, subtree.theme);
  }
  return out.str();
}

}  // namespace nightdial
