// The style sheet's rules for the app frame: app bar, navigation, cards,
// dialogs and menus, tooltips and messages, and the role classes.
#include <string>

#include "frame/views/theme/login_screen_style.h"
#include "frame/views/theme/style_classes.h"
#include "frame/views/theme/theme_css_rules.h"

namespace nightdial::css {
namespace {

const std::string noImage = decl("background-image", "none");
const std::string noShadows =
    decl("box-shadow", "none") + decl("text-shadow", "none") + decl("-gtk-icon-shadow", "none");

std::string cls(const char* name) { return std::string(".") + name; }

}  // namespace

void writeAppBarRules(RuleWriter& w, const Theme& theme) {
  const ColourScheme& c = theme.colours;
  w.rule({"headerbar", ".titlebar", "headerbar:backdrop", ".titlebar:backdrop"},
         colour("background-color", c.surfaceContainer) + noImage + colour("color", c.onSurface) +
             decl("border", "none") + decl("box-shadow", shadow(theme.shapes.appBarElevation)));
  w.rule({"headerbar .title", ".titlebar .title"}, colour("color", c.onSurface));
  w.rule({"headerbar .subtitle", ".titlebar .subtitle"}, colour("color", c.onSurfaceVariant));
  // The app bar's icon buttons: 40 round, 8 around the icon.
  w.rule({".nightdial-app-bar button.image-button"},
         decl("padding", "8px") + decl("min-width", "22px") + decl("min-height", "22px"));
}

void writeNavigationRules(RuleWriter& w, const Theme& theme) {
  const ColourScheme& c = theme.colours;
  const std::string item = "button" + cls(styleClass::navItem);
  // The body under the app bar starts with a thin line.
  w.rule({cls(styleClass::bodyDivider)}, colour("background-color", c.outlineVariant) + decl("min-height", "1px"));

  // Rail and bottom bar: the same destinations, the selected one with a
  // pill behind its icon and the icon and label in the primary colour.
  w.rule({".nightdial-rail"}, colour("background-color", c.surface) +
                                  decl("border-right", "1px solid " + cssColour(c.outlineVariant)));
  w.rule({".nightdial-rail row:selected"}, decl("background-color", "transparent") + colour("color", c.primary));
  w.rule({".nightdial-bottom-bar"}, colour("background-color", c.surfaceContainer));
  w.rule({item}, decl("border-radius", "16px") + decl("padding", "4px") + colour("color", c.onSurfaceVariant));
  w.rule({".nightdial-rail " + item}, decl("padding", "4px 2px"));
  w.rule({".nightdial-bottom-bar " + item}, decl("padding", "2px 4px"));
  w.rule({item + ":hover"}, colour("background-color", withOpacity(c.onSurface, hoverLayer)));
  w.rule({item + ":active"}, colour("background-color", withOpacity(c.onSurface, pressLayer)));
  // The pill behind the selected destination's icon.
  w.rule({cls(styleClass::navIndicator)},
         colour("background-color", c.secondaryContainer) + decl("border-radius", "16px"));

  // The drawer: a raised panel rounded on its open side, a band in the
  // primary container colour at its top, rows round-ended.
  w.rule({cls(styleClass::drawer)},
         colour("background-color", c.surfaceContainerLow) + decl("border-radius", "0 16px 16px 0") +
             decl("box-shadow", "0 8px 10px " + cssColour(withOpacity(c.shadow, 0.2)) + ", 0 3px 14px " +
                                    cssColour(withOpacity(c.shadow, 0.12))));
  w.rule({cls(styleClass::drawer) + " list"}, decl("background-color", "transparent"));
  w.rule({cls(styleClass::drawerHeader)},
         colour("background-color", c.primaryContainer) + colour("color", c.onPrimaryContainer) +
             decl("border-radius", "0 16px 0 0") + decl("padding", "24px 16px 12px 16px"));
  w.rule({cls(styleClass::drawerHeader) + " label"}, colour("color", c.onPrimaryContainer));
  w.rule({"row" + cls(styleClass::drawerRow)},
         decl("border-radius", "28px") + decl("padding", "0 16px") + decl("min-height", "56px"));
  w.rule({"row" + cls(styleClass::drawerRowSelected), "row" + cls(styleClass::drawerRowSelected) + ":hover"},
         colour("background-color", c.primaryContainer));
  // The dimmed page behind the open drawer.
  w.rule({cls(styleClass::scrim)}, colour("background-color", withOpacity(c.scrim, 0.32)));
}

void writeStatusBarRules(RuleWriter& w, const Theme& theme) {
  const ColourScheme& c = theme.colours;
  const bool dark = theme.brightness == Brightness::dark;
  // The bar on the surface with a thin line along its top.
  w.rule({cls(styleClass::statusBar)}, colour("background-color", c.surface) +
                                           decl("border-top", "1px solid " + cssColour(c.outlineVariant)));
  w.rule({"button" + cls(styleClass::statusElement)},
         decl("padding", "2px 6px") + decl("min-height", "0") + decl("border-radius", "8px"));
  w.rule({"button" + cls(styleClass::statusElement) + ":hover"},
         colour("background-color", withOpacity(c.onSurface, hoverLayer)));
  w.rule({"button" + cls(styleClass::statusElement) + ":active"},
         colour("background-color", withOpacity(c.onSurface, pressLayer)));
  // The login state's colours: the theme's tertiary and error colours on
  // light themes; on dark ones a green and a light red that stay readable on
  // the dark surface.
  const std::uint32_t loggedIn = dark ? 0xFF66BB6Au : (c.tertiary != 0 ? c.tertiary : c.secondary);
  const std::uint32_t loggedOut = dark ? 0xFFEF9A9Au : c.error;
  w.rule({cls(styleClass::statusBar) + " " + cls(styleClass::statusLoggedIn)}, colour("color", loggedIn));
  w.rule({cls(styleClass::statusBar) + " " + cls(styleClass::statusLoggedOut)}, colour("color", loggedOut));
  // The drawer's login tile takes the theme's own roles in every theme.
  const std::string tile = cls(styleClass::drawerLoginTile);
  w.rule({tile}, decl("border-radius", "28px") + decl("padding", "0 16px") + decl("min-height", "56px"));
  w.rule({tile + " " + cls(styleClass::statusLoggedIn)}, colour("color", c.tertiary != 0 ? c.tertiary : c.secondary));
  w.rule({tile + " " + cls(styleClass::statusLoggedOut)}, colour("color", c.error));
}

void writeCardRules(RuleWriter& w, const Theme& theme) {
  const ColourScheme& c = theme.colours;
  const ThemeShapes& s = theme.shapes;
  w.rule({".card", ".nightdial-card"},
         colour("background-color", c.surfaceContainerLow) + colour("color", c.onSurface) +
             decl("border-radius", px(s.cardRadius)) + decl("box-shadow", shadow(s.cardElevation)));
}

void writeDialogAndMenuRules(RuleWriter& w, const Theme& theme) {
  const ColourScheme& c = theme.colours;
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
  // The app bar's overflow menu: rows 48 high, rounded when highlighted.
  w.rule({"button" + cls(styleClass::overflowEntry)},
         decl("border-radius", "8px") + decl("padding", "0 12px") + colour("color", c.onSurface));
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
}

void writeTooltipRules(RuleWriter& w, const Theme& theme) {
  const ColourScheme& c = theme.colours;
  const TooltipTheme& t = theme.tooltip;
  // GTK's own tooltips: Material's plain tooltip in the inverse surface.
  w.rule({"tooltip", "tooltip.background"},
         colour("background-color", c.inverseSurface) + noImage + colour("color", c.inverseOnSurface) +
             decl("border", "none") + decl("border-radius", "4px") + decl("box-shadow", "none") +
             decl("text-shadow", "none"));
  w.rule({"tooltip *"}, decl("background-color", "transparent") + colour("color", c.inverseOnSurface));

  // The markdown tooltip: a rounded panel with a soft shadow, floating in a
  // see-through window; without a compositor the window is the panel, and
  // a thin outline keeps it from looking like a flat square on the page.
  const std::string window = cls(styleClass::tooltipWindow);
  const std::string panel = cls(styleClass::tooltipPanel);
  w.rule({window + cls(styleClass::composited)}, decl("background-color", "transparent"));
  w.rule({window + cls(styleClass::solid)}, colour("background-color", t.background));
  // The border takes its pixel from the inner space, so the panel keeps its size.
  w.rule({window + cls(styleClass::solid) + " " + panel},
         decl("border", "1px solid " + cssColour(c.outline)) + decl("padding", px(t.padding - 1)));
  w.rule({panel}, colour("background-color", t.background) + colour("color", t.textColour) +
                      decl("padding", px(t.padding)));
  w.rule({window + cls(styleClass::composited) + " " + panel},
         decl("border-radius", px(t.cornerRadius)) + decl("box-shadow", "0 2px 4px rgba(0,0,0,0.1)") +
             decl("margin", "6px"));
  w.rule({panel + " label"}, decl("font-size", "14pt") + colour("color", t.textColour));
}

void writeMessageRules(RuleWriter& w, const Theme& theme) {
  const ColourScheme& c = theme.colours;
  const SnackBarTheme& bar = theme.snackBar;
  const MessageTheme& m = theme.messages;
  // Snack bars: the theme's snack-bar colours, shape and elevation; a
  // floating one keeps off the window's edges.
  w.rule({cls(snackBarClass)},
         colour("background-color", bar.background) + colour("color", bar.textColour) +
             decl("font-size", px(bar.fontSize)) + decl("border-radius", px(bar.cornerRadius)) +
             decl("box-shadow", shadow(bar.elevation)) + decl("padding", "14px 16px") +
             decl("margin", bar.floating ? "12px" : "0"));
  w.rule({cls(snackBarClass) + " label"}, decl("color", "inherit") + decl("font-size", "inherit"));
  w.rule({cls(snackBarClass) + " button"}, decl("background-color", "transparent") + noShadows +
                                              decl("border-color", "transparent") +
                                              colour("color", c.inversePrimary));
  // Its tones: the error colour, the inverse surface, a success and a
  // failure, and the login screen's.
  const std::string tone = cls(snackBarClass);
  w.rule({tone + cls(styleClass::snackBarError)}, colour("background-color", c.error));
  w.rule({tone + cls(styleClass::snackBarInverse)},
         colour("background-color", c.inverseSurface) + colour("color", c.inverseOnSurface));
  w.rule({tone + cls(styleClass::snackBarSuccess)},
         colour("background-color", m.successBackground) + colour("color", m.outcomeText));
  w.rule({tone + cls(styleClass::snackBarFailure)},
         colour("background-color", m.failureBackground) + colour("color", m.outcomeText));
  // The login screen's: its panel colour, opaque (see-through, the
  // controls behind showed through the text), with a thin border in its
  // divider's colour; the text medium, the action in its heading's colour.
  const LoginScreenColours& login = LoginScreenColours::forBrightness(theme.brightness);
  const std::string onLogin = tone + cls(styleClass::snackBarLogin);
  w.rule({onLogin}, colour("background-color", login.background) +
                        decl("border", "0.5px solid " + cssColour(login.divider)) + decl("border-radius", "10px") +
                        colour("color", login.text));
  w.rule({onLogin + " label"}, decl("font-weight", "500"));
  w.rule({onLogin + " button", onLogin + " button:hover", onLogin + " button:active", onLogin + " button label"},
         colour("color", login.title));

  // The grey message box inside a page.
  w.rule({cls(styleClass::msgBox)}, colour("background-color", m.boxBackground) +
                                        decl("border-radius", px(m.boxRadius)) + decl("padding", "20px"));
  w.rule({cls(styleClass::msgBox) + " label"}, colour("color", m.boxText) + decl("font-size", "15pt"));

  // The busy dialog: a dark panel, rounded where a compositor shows it.
  const std::string busy = cls(styleClass::busyDialog);
  w.rule({busy, busy + cls(styleClass::solid)}, colour("background-color", m.busyPanel | 0xFF000000u));
  w.rule({busy + cls(styleClass::composited)},
         colour("background-color", m.busyPanel) + decl("border-radius", "16px"));
  w.rule({cls(styleClass::busyMessage)}, colour("color", m.busyText) + decl("font-size", "20pt"));
  for (std::size_t i = 0; i < m.loadingShapes.size(); ++i)
    w.rule({cls(styleClass::loadingShape[i])}, colour("color", m.loadingShapes[i]));
}

void writeRoleClassRules(RuleWriter& w, const Theme& theme) {
  const ColourScheme& c = theme.colours;
  // Each role as a colour class, for drawings that take a role's colour
  // where they sit: see roleClass().
  for (const auto& role : colourRoles()) {
    const std::string selector = "." + roleClass(role.name);
    w.rule({selector}, colour("color", c.*role.field));
  }
  w.rule({cls(styleClass::halo)}, colour("color", withOpacity(c.shadow, 0.8)));
}

void writeRules(RuleWriter& w, const Theme& theme) {
  writeSurfaceRules(w, theme);
  writeAppBarRules(w, theme);
  writeButtonRules(w, theme);
  writeSwitchRules(w, theme);
  writeCheckRules(w, theme);
  writeFieldRules(w, theme);
  writeListRules(w, theme);
  writeSettingsPageRules(w, theme);
  writeNavigationRules(w, theme);
  writeStatusBarRules(w, theme);
  writeCardRules(w, theme);
  writeDialogAndMenuRules(w, theme);
  writeTooltipRules(w, theme);
  writeMessageRules(w, theme);
  writeInitialSetupRules(w, theme);
  writeProgressRules(w, theme);
  writeSecurityKeyRules(w, theme);
  writeBackupRules(w, theme);
  writeAboutRules(w, theme);
  writeLoginScreenRules(w, theme);
  // Last, so that no family's own outline rules undo the ring.
  writeFocusRules(w, theme);
  writeRoleClassRules(w, theme);
}

}  // namespace nightdial::css
