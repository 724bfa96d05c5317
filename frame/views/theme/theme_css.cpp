#include "frame/views/theme/theme_css.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <sstream>
#include <string_view>

namespace nightdial {
namespace {

// Material's state layer opacities.
constexpr double hoverLayer = 0.08;
constexpr double pressLayer = 0.12;
constexpr double disabledContent = 0.38;
constexpr double disabledContainer = 0.12;

std::string px(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%gpx", value);
  return text;
}

/// A drop shadow standing in for an elevation.
std::string shadow(double elevation) {
  if (elevation <= 0) return "none";
  char text[160];
  std::snprintf(text, sizeof text, "0 %gpx %gpx rgba(0,0,0,0.3), 0 %gpx %gpx rgba(0,0,0,0.15)", elevation / 2,
                elevation, elevation / 4, elevation / 2);
  return text;
}

/// Writes rules whose selectors all sit under one scope (empty for the
/// whole app, ".class " for a subtree).
class RuleWriter {
 public:
  RuleWriter(std::ostringstream& out, std::string scope) : _out(out), _scope(std::move(scope)) {}

  void rule(std::initializer_list<std::string_view> selectors, const std::string& body) {
    bool first = true;
    for (auto selector : selectors) {
      if (!first) _out << ",\n";
      _out << _scope << selector;
      first = false;
    }
    _out << " {\n" << body << "}\n";
  }

 private:
  std::ostringstream& _out;
  std::string _scope;
};

/// Declarations, one per line: decl("color", c) + decl(...).
std::string decl(std::string_view property, const std::string& value) {
  return "  " + std::string(property) + ": " + value + ";\n";
}
std::string colour(std::string_view property, std::uint32_t argb) { return decl(property, cssColour(argb)); }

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

void writeRules(RuleWriter& w, const Theme& theme) {
  const ColourScheme& c = theme.colours;
  const ThemeShapes& s = theme.shapes;
  const std::string noImage = decl("background-image", "none");
  const std::string noShadows = decl("box-shadow", "none") + decl("text-shadow", "none") +
                                decl("-gtk-icon-shadow", "none");

  // Windows and plain backgrounds: the surface, and on it the text colour
  // that every label and drawing inherits.
  w.rule({"window", "window.background", ".background"},
         colour("background-color", c.surface) + colour("color", c.onSurface));
  w.rule({"*:focus"}, colour("outline-color", withOpacity(c.primary, 0.7)));
  w.rule({"selection", "*:selected selection", "label selection", "entry selection"},
         colour("background-color", c.primary) + colour("color", c.onPrimary));
  w.rule({".dim-label", "label.dim-label"}, colour("color", c.onSurfaceVariant) + decl("opacity", "1"));
  w.rule({"label:disabled"}, colour("color", withOpacity(c.onSurface, disabledContent)));
  w.rule({"*:link", "label > link", "button.link > label"}, colour("color", c.primary));
  w.rule({"*:visited", "label > link:visited"}, colour("color", c.tertiary));

  // App bar (the header bar).
  w.rule({"headerbar", ".titlebar", "headerbar:backdrop", ".titlebar:backdrop"},
         colour("background-color", c.surfaceContainer) + noImage + colour("color", c.onSurface) +
             decl("border", "none") + decl("box-shadow", shadow(s.appBarElevation)));
  w.rule({"headerbar .title", ".titlebar .title"}, colour("color", c.onSurface));
  w.rule({"headerbar .subtitle", ".titlebar .subtitle"}, colour("color", c.onSurfaceVariant));

  // Buttons: elevated by default, filled for the suggested action, tonal
  // red for a destructive one, plain for flat and icon buttons.
  const std::uint32_t buttonBase = c.surfaceContainerLow;
  w.rule({"button"},
         colour("background-color", buttonBase) + noImage + colour("color", c.primary) +
             decl("border", "1px solid " + cssColour(c.outlineVariant)) +
             decl("border-radius", px(s.buttonRadius)) + decl("box-shadow", shadow(1)) +
             decl("text-shadow", "none") + decl("-gtk-icon-shadow", "none") +
             colour("outline-color", withOpacity(c.primary, 0.7)));
  w.rule({"button.text-button"}, decl("padding", px(s.buttonPaddingY) + " " + px(s.buttonPaddingX)));
  w.rule({"button:hover"}, colour("background-color", blendColour(buttonBase, c.primary, hoverLayer)));
  w.rule({"button:active", "button:checked"},
         colour("background-color", blendColour(buttonBase, c.primary, pressLayer)));
  w.rule({"button label", "button image"}, decl("color", "inherit"));
  w.rule({"button.suggested-action"}, colour("background-color", c.primary) + colour("color", c.onPrimary) +
                                          colour("border-color", c.primary));
  w.rule({"button.suggested-action:hover"},
         colour("background-color", blendColour(c.primary, c.onPrimary, hoverLayer)));
  w.rule({"button.suggested-action:active"},
         colour("background-color", blendColour(c.primary, c.onPrimary, pressLayer)));
  w.rule({"button.destructive-action"}, colour("background-color", c.errorContainer) +
                                            colour("color", c.onErrorContainer) +
                                            colour("border-color", c.errorContainer));
  w.rule({"button.destructive-action:hover"},
         colour("background-color", blendColour(c.errorContainer, c.onErrorContainer, hoverLayer)));
  w.rule({"button.flat", "button.image-button", "headerbar button", ".titlebar button", "button.circular"},
         decl("background-color", "transparent") + decl("border-color", "transparent") + noShadows +
             colour("color", c.onSurfaceVariant));
  w.rule({"button.flat.text-button"}, colour("color", c.primary));
  w.rule({"button.image-button", "button.circular"}, decl("border-radius", "9999px") + decl("padding", "8px"));
  w.rule({"button.flat:hover", "button.image-button:hover", "headerbar button:hover", ".titlebar button:hover",
          "button.circular:hover"},
         colour("background-color", withOpacity(c.onSurfaceVariant, hoverLayer)));
  w.rule({"button.flat:active", "button.image-button:active", "headerbar button:active",
          ".titlebar button:active", "button.circular:active", "button.flat:checked",
          "button.image-button:checked"},
         colour("background-color", withOpacity(c.onSurfaceVariant, pressLayer)));
  w.rule({"button:disabled", "button.suggested-action:disabled", "button.destructive-action:disabled"},
         colour("background-color", withOpacity(c.onSurface, disabledContainer)) +
             colour("color", withOpacity(c.onSurface, disabledContent)) + decl("border-color", "transparent") +
             decl("box-shadow", "none"));
  w.rule({"button.flat:disabled", "button.image-button:disabled", "headerbar button:disabled"},
         decl("background-color", "transparent"));

  // Switches: a track in the surface colours with an outline while off, the
  // primary colour while on; the thumb in outline, then on-primary.
  w.rule({"switch"}, colour("background-color", c.surfaceContainerHighest) + noImage +
                         decl("border", "2px solid " + cssColour(c.outline)) + decl("border-radius", "9999px") +
                         decl("color", "transparent") + decl("box-shadow", "none") +
                         colour("outline-color", withOpacity(c.primary, 0.7)));
  w.rule({"switch:checked"}, colour("background-color", c.primary) + colour("border-color", c.primary));
  w.rule({"switch slider"}, colour("background-color", c.outline) + noImage + decl("border", "none") +
                                decl("border-radius", "9999px") + decl("box-shadow", "none") +
                                decl("min-width", "18px") + decl("min-height", "18px") + decl("margin", "3px"));
  w.rule({"switch:hover slider"}, colour("background-color", c.onSurfaceVariant));
  w.rule({"switch:checked slider"}, colour("background-color", c.onPrimary));
  w.rule({"switch:checked:hover slider"}, colour("background-color", c.primaryContainer));
  w.rule({"switch:disabled"}, decl("opacity", "0.38"));

  // Check boxes and radio buttons.
  w.rule({"check", "radio"}, decl("background-color", "transparent") + noImage +
                                 decl("border", "2px solid " + cssColour(c.onSurfaceVariant)) +
                                 decl("color", "transparent") + decl("box-shadow", "none"));
  w.rule({"check:checked", "radio:checked", "check:indeterminate"},
         colour("background-color", c.primary) + colour("border-color", c.primary) + colour("color", c.onPrimary));

  // Text fields: outlined, the outline turning primary and thicker on focus.
  w.rule({"entry", "spinbutton:not(.vertical)"},
         decl("background-color", "transparent") + noImage + colour("color", c.onSurface) +
             decl("border", "1px solid " + cssColour(c.outline)) + decl("border-radius", px(s.fieldRadius)) +
             decl("box-shadow", "none") + decl("padding-left", px(s.fieldPadding)) +
             decl("padding-right", px(s.fieldPadding)) + decl("min-height", "36px") +
             colour("caret-color", c.primary));
  w.rule({"entry:focus", "spinbutton:focus:not(.vertical)"},
         colour("border-color", c.primary) + decl("box-shadow", "inset 0 0 0 1px " + cssColour(c.primary)));
  w.rule({"entry:disabled"}, colour("color", withOpacity(c.onSurface, disabledContent)) +
                                 colour("border-color", withOpacity(c.onSurface, disabledContainer)));
  w.rule({"entry.error"}, colour("border-color", c.error) + colour("color", c.onSurface));
  w.rule({"entry image"}, colour("color", c.onSurfaceVariant));
  w.rule({"entry progress"}, colour("border-color", c.primary));

  // Lists and their rows (the navigation rail and drawer lists too).
  w.rule({"list", "listbox", ".view", "treeview.view", "textview text", "iconview"},
         colour("background-color", c.surface) + colour("color", c.onSurface));
  w.rule({"row"}, decl("background-color", "transparent") + colour("color", c.onSurface));
  w.rule({"row:hover", "row.activatable:hover", "treeview.view:hover"},
         colour("background-color", withOpacity(c.onSurface, hoverLayer)));
  w.rule({"row:selected", "row:selected:hover", "treeview.view:selected", ".view:selected"},
         colour("background-color", c.secondaryContainer) + colour("color", c.onSecondaryContainer));
  w.rule({"row:selected label", "row:selected image"}, decl("color", "inherit"));
  w.rule({"separator"}, colour("background-color", c.outlineVariant));
  w.rule({"frame > border", "scrolledwindow.frame", "list.frame"}, colour("border-color", c.outlineVariant));
  w.rule({"scrollbar", "scrollbar trough"}, decl("background-color", "transparent") + noImage +
                                               decl("border-color", "transparent"));
  w.rule({"scrollbar slider"}, colour("background-color", withOpacity(c.onSurfaceVariant, 0.5)) +
                                   decl("border-color", "transparent"));
  w.rule({"scrollbar slider:hover"}, colour("background-color", withOpacity(c.onSurfaceVariant, 0.8)));

  // Navigation rail of the scaffold.
  w.rule({".nightdial-rail"}, colour("background-color", c.surface) +
                                  decl("border-right", "1px solid " + cssColour(c.outlineVariant)));
  w.rule({".nightdial-rail row:selected"}, decl("background-color", "transparent") + colour("color", c.primary));
  w.rule({".nightdial-rail-indicator"}, colour("background-color", c.secondaryContainer) +
                                            decl("border-radius", "16px"));

  // Cards.
  w.rule({".card", ".nightdial-card"},
         colour("background-color", c.surfaceContainerLow) + colour("color", c.onSurface) +
             decl("border-radius", px(s.cardRadius)) + decl("box-shadow", shadow(s.cardElevation)));

  // Dialogs, popovers, menus.
  w.rule({"dialog", "dialog.background", "messagedialog", "messagedialog.background", "dialog .dialog-vbox",
          "messagedialog .dialog-action-area"},
         colour("background-color", c.surfaceContainerHigh) + colour("color", c.onSurface));
  w.rule({"messagedialog .titlebar", "dialog headerbar"}, colour("background-color", c.surfaceContainerHigh));
  w.rule({"popover", "popover.background", "popover.menu"},
         colour("background-color", c.surfaceContainer) + noImage + colour("color", c.onSurface) +
             decl("border", "1px solid " + cssColour(c.outlineVariant)) + decl("border-radius", "12px") +
             decl("box-shadow", shadow(3)));
  w.rule({"popover modelbutton", "popover label"}, colour("color", c.onSurface));
  w.rule({"popover modelbutton:hover"}, colour("background-color", withOpacity(c.onSurface, hoverLayer)));
  w.rule({"menu", ".menu", ".context-menu", "window.popup", "menubar"},
         colour("background-color", c.surfaceContainer) + noImage + colour("color", c.onSurface) +
             decl("border-color", cssColour(c.outlineVariant)));
  w.rule({"menu menuitem", ".menu menuitem", "menubar > menuitem"}, colour("color", c.onSurface) +
                                                                        decl("background-color", "transparent"));
  w.rule({"menu menuitem:hover", ".menu menuitem:hover", "menubar > menuitem:hover"},
         colour("background-color", blendColour(c.surfaceContainer, c.onSurface, hoverLayer)) +
             colour("color", c.onSurface));
  w.rule({"menu menuitem:disabled", ".menu menuitem:disabled"},
         colour("color", withOpacity(c.onSurface, disabledContent)));
  w.rule({"menu arrow", "menu check", "menu radio"}, colour("color", c.onSurfaceVariant));

  // GTK's own tooltips: Material's plain tooltip in the inverse surface.
  w.rule({"tooltip", "tooltip.background"},
         colour("background-color", c.inverseSurface) + noImage + colour("color", c.inverseOnSurface) +
             decl("border", "none") + decl("border-radius", "4px") + decl("box-shadow", "none") +
             decl("text-shadow", "none"));
  w.rule({"tooltip *"}, decl("background-color", "transparent") + colour("color", c.inverseOnSurface));

  // Snack bars.
  const SnackBarTheme& bar = theme.snackBar;
  w.rule({".nightdial-snackbar"},
         colour("background-color", bar.background) + colour("color", bar.textColour) +
             decl("font-size", px(bar.fontSize)) + decl("border-radius", px(bar.cornerRadius)) +
             decl("box-shadow", shadow(bar.elevation)) + decl("padding", "14px 16px") +
             decl("margin", bar.floating ? "12px" : "0"));
  w.rule({".nightdial-snackbar label"}, decl("color", "inherit"));
  w.rule({".nightdial-snackbar button"}, decl("background-color", "transparent") + noShadows +
                                             decl("border-color", "transparent") +
                                             colour("color", c.inversePrimary));

  // Progress, sliders, spinners.
  w.rule({"spinner"}, colour("color", c.primary));
  w.rule({"progressbar trough", "scale trough"},
         colour("background-color", c.surfaceContainerHighest) + noImage + decl("border-color", "transparent"));
  w.rule({"progressbar progress", "scale highlight"},
         colour("background-color", c.primary) + noImage + colour("border-color", c.primary));
  w.rule({"scale slider"}, colour("background-color", c.primary) + noImage + decl("border", "none") +
                               decl("box-shadow", "none"));

  // Each role as a colour class, for drawings that take a role's colour
  // where they sit: see roleClass().
  for (const auto& role : colourRoles()) {
    const std::string selector = "." + roleClass(role.name);
    w.rule({selector}, colour("color", c.*role.field));
  }
}

}  // namespace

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

std::uint32_t blendColour(std::uint32_t base, std::uint32_t over, double opacity) {
  opacity = std::clamp(opacity, 0.0, 1.0);
  auto channel = [&](int shift) {
    const double from = (base >> shift) & 0xFF, to = (over >> shift) & 0xFF;
    return static_cast<std::uint32_t>(std::lround(from + (to - from) * opacity)) << shift;
  };
  return (base & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

std::uint32_t withOpacity(std::uint32_t argb, double opacity) {
  const auto alpha = static_cast<std::uint32_t>(std::lround(std::clamp(opacity, 0.0, 1.0) * 255));
  return (alpha << 24) | (argb & 0x00FFFFFFu);
}

std::string buildThemeCss(const Theme& active, const std::vector<SubtreeTheme>& subtrees) {
  std::ostringstream out;
  out << "/* Nightdial theme, made from the active colour scheme. */\n";
  writeNamedColours(out, active);
  RuleWriter app(out, "");
  writeRules(app, active);
  for (const auto& subtree : subtrees) {
    const ColourScheme& c = subtree.theme.colours;
    const std::string root = "." + subtree.cssClass;
    out << "/* The " << subtree.cssClass << " part of the window. */\n";
    // Its colours by name as well, for code that knows where it sits.
    std::string prefix = subtree.cssClass;
    std::replace(prefix.begin(), prefix.end(), '-', '_');
    for (const auto& role : colourRoles()) {
      out << "@define-color " << prefix << "_" << snakeCase(role.name) << " " << cssColour(c.*role.field) << ";\n";
    }
    RuleWriter scoped(out, root + " ");
    out << root << " {\n" << colour("background-color", c.surface) << colour("color", c.onSurface) << "}\n";
    out << root << "." << seeThroughClass << " {\n" << decl("background-color", "transparent") << "}\n";
    writeRules(scoped, subtree.theme);
  }
  return out.str();
}

}  // namespace nightdial
