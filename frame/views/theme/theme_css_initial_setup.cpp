// The style sheet's rules for the Pod set-up wizard and its resources
// dialog. The wizard's buttons keep their own blue and grey in both themes,
// a shade lighter in the dark one so that they stay readable.
#include <string>

#include "frame/views/initial_setup/initial_setup_style.h"
#include "frame/views/theme/theme_css_rules.h"

namespace nightdial::css {
namespace {

std::string cls(const char* name) { return std::string(".") + name; }

}  // namespace

void writeInitialSetupRules(RuleWriter& w, const Theme& theme) {
  const ColourScheme& c = theme.colours;
  const bool dark = theme.brightness == Brightness::dark;
  const std::uint32_t blue = dark ? 0xFF64B5F6 : 0xFF1976D2;
  const std::uint32_t grey = dark ? 0xFFBDBDBD : 0xFF616161;

  // The wizard fills the window: its own page colour, never the clock's
  // background showing through.
  w.rule({cls(setupStyle::screen)}, colour("background-color", c.surface) + colour("color", c.onSurface));
  w.rule({cls(setupStyle::keyCaption)}, colour("color", c.onSurfaceVariant) + decl("font-weight", "500") +
                                            decl("font-size", "10pt"));
  w.rule({cls(setupStyle::fieldError)}, colour("color", c.error) + decl("font-size", "10pt"));
  w.rule({cls(setupStyle::keyField) + " entry"}, decl("min-height", "40px") + decl("padding", "0 12px"));
  w.rule({"button" + cls(setupStyle::visibilityToggle)}, decl("padding", "0 10px") + colour("color", c.onSurfaceVariant));

  const std::string submit = "button" + cls(setupStyle::submitButton);
  w.rule({submit}, decl("background-image", "none") + decl("background-color", "transparent") +
                       decl("border", "1px solid " + cssColour(withOpacity(blue, 0.6))) +
                       decl("border-radius", "20px") + decl("min-height", "40px") + decl("box-shadow", "none"));
  w.rule({submit + " label"}, colour("color", blue) + decl("font-weight", "bold") + decl("letter-spacing", "1px"));
  w.rule({submit + ":hover"}, colour("background-color", withOpacity(blue, hoverLayer)));
  w.rule({submit + ":active"}, colour("background-color", withOpacity(blue, pressLayer)));

  const std::string text = "button" + cls(setupStyle::textButton);
  w.rule({text}, decl("background-image", "none") + decl("background-color", "transparent") + decl("border", "none") +
                     decl("box-shadow", "none") + decl("border-radius", "20px") + decl("padding", "6px 12px"));
  w.rule({text + " label"}, colour("color", grey) + decl("font-weight", "bold"));
  w.rule({text + ":hover"}, colour("background-color", withOpacity(grey, hoverLayer)));
  w.rule({text + ":active"}, colour("background-color", withOpacity(grey, pressLayer)));

  // The resources dialog: a card, white in the light theme and the theme's
  // card colour in the dark one, on a see-through window where a
  // compositor can show its shadow.
  w.rule({cls(setupStyle::resourcesWindow)}, decl("background-color", "transparent"));
  w.rule({cls(setupStyle::resourcesCard)},
         colour("background-color", dark ? c.surfaceContainerLow : 0xFFFFFFFF) + colour("color", c.onSurface) +
             decl("border-radius", "12px") + decl("padding", "24px") + decl("box-shadow", shadow(8)));
  w.rule({cls(setupStyle::resourcesWindow) + ".solid " + cls(setupStyle::resourcesCard)},
         decl("border-radius", "0") + decl("box-shadow", "none") +
             decl("border", "1px solid " + cssColour(c.outlineVariant)));
  w.rule({cls(setupStyle::resourcesWithin)}, colour("color", grey));
  w.rule({cls(setupStyle::resourcesList), cls(setupStyle::resourcesList) + " row"},
         decl("background-color", "transparent"));
  // Amber folders and blue files, in both themes.
  w.rule({cls(setupStyle::folderIcon)}, colour("color", 0xFFFFC107));
  w.rule({cls(setupStyle::fileIcon)}, colour("color", 0xFF2196F3));

  // The welcome block: a white icon in a green circle, in both themes.
  w.rule({cls(setupStyle::welcomeCircle)}, colour("color", 0xFF78DB89));
  w.rule({cls(setupStyle::welcomeIcon)}, colour("color", 0xFFFFFFFF));
}

}  // namespace nightdial::css
