// The style sheet's rules for the controls: surfaces, buttons, switches,
// checks, fields, lists, settings pages, progress and the focus ring.
#include <string>

#include "frame/views/theme/style_classes.h"
#include "frame/views/theme/theme_css_rules.h"

namespace nightdial::css {
namespace {

const std::string noImage = decl("background-image", "none");
const std::string noShadows =
    decl("box-shadow", "none") + decl("text-shadow", "none") + decl("-gtk-icon-shadow", "none");

/// The radius that makes a shape round-ended whatever its size.
const std::string round = "9999px";

/// The focus ring: 2 px of the primary colour just inside the control's
/// edge, bent like corners of `radius`. Inside, because GTK 3 repaints only
/// a control's own area when the focus leaves it: a ring drawn outside would
/// stay behind on its neighbours.
std::string focusRing(const ColourScheme& c, const std::string& radius) {
  return decl("outline-style", "solid") + decl("outline-width", "2px") + colour("outline-color", c.primary) +
         decl("outline-offset", "-2px") + decl("-gtk-outline-radius", radius);
}

}  // namespace

void writeSurfaceRules(RuleWriter& w, const Theme& theme) {
  const ColourScheme& c = theme.colours;
  // Windows and plain backgrounds: the surface, and on it the text colour
  // that every label and drawing inherits.
  w.rule({"window", "window.background", ".background"},
         colour("background-color", c.surface) + colour("color", c.onSurface));
  w.rule({"selection", "*:selected selection", "label selection", "entry selection"},
         colour("background-color", c.primary) + colour("color", c.onPrimary));
  w.rule({".dim-label", "label.dim-label"}, colour("color", c.onSurfaceVariant) + decl("opacity", "1"));
  w.rule({"label:disabled"}, colour("color", withOpacity(c.onSurface, disabledContent)));
  w.rule({"*:link", "label > link", "button.link > label"}, colour("color", c.primary));
  w.rule({"*:visited", "label > link:visited"}, colour("color", c.tertiary));
}

void writeButtonRules(RuleWriter& w, const Theme& theme) {
  const ColourScheme& c = theme.colours;
  const ThemeShapes& s = theme.shapes;
  // Buttons with text are round-ended in every theme (a dialog's Close, a
  // drop-down list); raised buttons take the theme's shape. Suggested
  // actions are filled, destructive ones tonal red, flat and icon buttons
  // plain.
  const std::uint32_t buttonBase = c.surfaceContainerLow;
  w.rule({"button"}, colour("background-color", buttonBase) + noImage + colour("color", c.primary) +
                         decl("border", "1px solid " + cssColour(c.outlineVariant)) +
                         decl("border-radius", round) + decl("box-shadow", "none") + decl("text-shadow", "none") +
                         decl("-gtk-icon-shadow", "none"));
  w.rule({"button.text-button"}, decl("padding", "8px 20px"));
  w.rule({"button." + std::string(styleClass::raisedButton)},
         decl("border-radius", px(s.buttonRadius)) + decl("box-shadow", shadow(1)) +
             decl("padding", px(s.buttonPaddingY) + " " + px(s.buttonPaddingX)));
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
  w.rule({"button.image-button", "button.circular"}, decl("border-radius", round) + decl("padding", "8px"));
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
}

void writeSwitchRules(RuleWriter& w, const Theme& theme) {
  const ColourScheme& c = theme.colours;
  // A track in the surface colours with an outline while off, the primary
  // colour while on; the thumb in outline, then on-primary.
  w.rule({"switch"}, colour("background-color", c.surfaceContainerHighest) + noImage +
                         decl("border", "2px solid " + cssColour(c.outline)) + decl("border-radius", round) +
                         decl("color", "transparent") + decl("box-shadow", "none"));
  w.rule({"switch:checked"}, colour("background-color", c.primary) + colour("border-color", c.primary));
  w.rule({"switch slider"}, colour("background-color", c.outline) + noImage + decl("border", "none") +
                                decl("border-radius", round) + decl("box-shadow", "none") +
                                decl("min-width", "18px") + decl("min-height", "18px") + decl("margin", "3px"));
  w.rule({"switch:hover slider"}, colour("background-color", c.onSurfaceVariant));
  w.rule({"switch:checked slider"}, colour("background-color", c.onPrimary));
  w.rule({"switch:checked:hover slider"}, colour("background-color", c.primaryContainer));
  w.rule({"switch:disabled"}, decl("opacity", "0.38"));
}

void writeCheckRules(RuleWriter& w, const Theme& theme) {
  const ColourScheme& c = theme.colours;
  w.rule({"check", "radio"}, decl("background-color", "transparent") + noImage +
                                 decl("border", "2px solid " + cssColour(c.onSurfaceVariant)) +
                                 decl("color", "transparent") + decl("box-shadow", "none"));
  w.rule({"check:checked", "radio:checked", "check:indeterminate"},
         colour("background-color", c.primary) + colour("border-color", c.primary) + colour("color", c.onPrimary));
}

void writeFieldRules(RuleWriter& w, const Theme& theme) {
  const ColourScheme& c = theme.colours;
  const ThemeShapes& s = theme.shapes;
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
  // A drop-down list: a round-ended button with its arrow, as the text
  // buttons are, in every theme.
  w.rule({"combobox button", "combobox box.linked button"},
         decl("border-radius", round) + decl("padding", "6px 14px") + colour("color", c.onSurface));
  w.rule({"combobox arrow"}, colour("color", c.onSurfaceVariant));
}

void writeListRules(RuleWriter& w, const Theme& theme) {
  const ColourScheme& c = theme.colours;
  // Lists and their rows (the navigation drawer's list too).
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
}

void writeSettingsPageRules(RuleWriter& w, const Theme& theme) {
  const ColourScheme& c = theme.colours;
  const std::string list = "." + std::string(styleClass::boxedList);
  // A card of rows as on GNOME's settings pages: a rounded panel a step
  // above the page, one thin line between rows.
  w.rule({list}, colour("background-color", c.surfaceContainerLow) +
                     decl("border", "1px solid " + cssColour(c.outlineVariant)) + decl("border-radius", "12px"));
  w.rule({list + " > separator"},
         colour("background-color", c.outlineVariant) + decl("min-height", "1px") + decl("margin", "0"));
  w.rule({"." + std::string(styleClass::settingTitle)}, decl("font-size", "11.5pt") + colour("color", c.onSurface));
  w.rule({"." + std::string(styleClass::settingSubtitle)},
         decl("font-size", "9.5pt") + colour("color", c.onSurfaceVariant) + decl("opacity", "1"));
  w.rule({"." + std::string(styleClass::settingTitle) + ":disabled",
          "." + std::string(styleClass::settingSubtitle) + ":disabled"},
         colour("color", withOpacity(c.onSurface, disabledContent)));
}

void writeProgressRules(RuleWriter& w, const Theme& theme) {
  const ColourScheme& c = theme.colours;
  w.rule({"spinner"}, colour("color", c.primary));
  w.rule({"progressbar trough", "scale trough"},
         colour("background-color", c.surfaceContainerHighest) + noImage + decl("border-color", "transparent"));
  w.rule({"progressbar progress", "scale highlight"},
         colour("background-color", c.primary) + noImage + colour("border-color", c.primary));
  w.rule({"scale slider"}, colour("background-color", c.primary) + noImage + decl("border", "none") +
                               decl("box-shadow", "none"));
}

void writeFocusRules(RuleWriter& w, const Theme& theme) {
  const ColourScheme& c = theme.colours;
  const ThemeShapes& s = theme.shapes;
  // GTK draws the ring only while the window shows keyboard focus (after a
  // key press), never after a click, so these rules apply to keyboard users.
  // The ring follows the control's corners.
  w.rule({"*:focus"}, focusRing(c, "8px"));
  w.rule({"button:focus", "switch:focus", "combobox button:focus", "button.image-button:focus",
          "button.circular:focus"},
         focusRing(c, round));
  w.rule({"button." + std::string(styleClass::raisedButton) + ":focus"}, focusRing(c, px(s.buttonRadius)));
  w.rule({"button." + std::string(styleClass::navItem) + ":focus"}, focusRing(c, "16px"));
  w.rule({"row:focus"}, focusRing(c, "12px"));
  w.rule({"button." + std::string(styleClass::statusElement) + ":focus",
          "button." + std::string(styleClass::drawerLoginTile) + ":focus"},
         focusRing(c, "8px"));
  w.rule({"row." + std::string(styleClass::drawerRow) + ":focus"}, focusRing(c, "28px"));
  w.rule({"check:focus", "radio:focus"}, focusRing(c, "4px"));
  // Text fields show focus by their outline instead.
  w.rule({"entry:focus"}, decl("outline-style", "none"));
  // GTK 3 draws no outline round a switch: its ring is a shadow 2 px off
  // its edge (GTK counts a control's shadow as its own area), drawn only
  // while the window shows keyboard focus. The gap takes the colour of the
  // list the switch usually sits on; GTK paints the first shadow lowest.
  w.rule({"." + std::string(styleClass::focusVisible) + " switch:focus"},
         decl("box-shadow", "0 0 0 4px " + cssColour(c.primary) + ", 0 0 0 2px " + cssColour(c.surfaceContainerLow)));
  // A row that holds the focus itself draws its ring inside its own area,
  // rounded as the list's corners are.
  w.rule({"." + std::string(styleClass::focusableRow)}, decl("border-radius", "11px"));
  w.rule({"." + std::string(styleClass::focusVisible) + " ." + styleClass::focusableRow + ":focus"},
         decl("box-shadow", "inset 0 0 0 2px " + cssColour(c.primary)));
}

}  // namespace nightdial::css
