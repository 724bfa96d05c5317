// The style sheet's rules for the login screen: its fixed colour table for
// the active theme's brightness, its text styles, the server field, the
// text buttons and the theme toggle's icon (its messages' tone is with the
// other snack bars'). The rules
// come after every other family and name each state a control can be in,
// so that the screen keeps its own look whatever the app's theme says of
// buttons, fields and lists.
#include <string>

#include "frame/views/theme/login_screen_style.h"
#include "frame/views/theme/theme_css_rules.h"

namespace nightdial::css {
namespace {

std::string cls(const char* name) { return std::string(".") + name; }


}  // namespace

void writeLoginScreenRules(RuleWriter& w, const Theme& theme) {
  namespace l = loginScreenClass;
  const LoginScreenColours& c = LoginScreenColours::forBrightness(theme.brightness);

  w.rule({cls(l::progress)}, colour("background-color", c.background));
  w.rule({cls(l::panelColour)}, colour("color", c.background));
  w.rule({cls(l::seeThrough)}, decl("background-color", "transparent") + decl("background-image", "none"));
  w.rule({cls(l::card)}, colour("background-color", c.card) + decl("border-radius", "15px") +
                             decl("box-shadow", "0 8px 14px " + cssColour(c.shadow)));
  w.rule({cls(l::panel)},
         colour("background-color", c.background) + decl("border-radius", "15px") + decl("padding", "30px"));
  w.rule({"separator" + cls(l::divider)}, colour("background-color", c.divider) + decl("min-height", "2px"));
  w.rule({cls(l::title)}, colour("color", c.title) + decl("font-size", "20px") + decl("font-weight", "bold"));
  w.rule({"label" + cls(l::option)}, colour("color", c.text) + decl("font-size", "14px"));
  w.rule({"label" + cls(l::option) + cls(l::tryAnother)}, decl("color", withAlpha(c.text, 0.7)));
  w.rule({"label" + cls(l::version)}, colour("color", c.versionText));

  // The server field: a hint over an empty field, the text's colour once
  // it floats above a text; an underlined text box without a frame.
  w.rule({"label" + cls(l::serverLabel)}, colour("color", c.hintText) + decl("font-size", "12px"));
  w.rule({"label" + cls(l::serverLabel) + cls(l::serverLabelFloating)}, colour("color", c.text));
  const std::string entry = "entry" + cls(l::serverEntry);
  w.rule({entry, entry + ":focus", entry + ":hover", entry + ":disabled"},
         colour("color", c.text) + decl("font-size", "16px") + decl("background-color", "transparent") +
             decl("background-image", "none") + decl("box-shadow", "none") + decl("border", "none") +
             decl("border-bottom", "1px solid " + cssColour(c.inputBorder)) +
             decl("border-radius", "4px 4px 0 0"));
  w.rule({cls(l::serverArrow)}, colour("color", c.hintText));
  w.rule({cls(l::serverListFrame)}, colour("background-color", c.card) + decl("border-radius", "0 0 8px 8px") +
                                        decl("box-shadow", "0 2px 4px rgba(0,0,0,0.3)"));
  w.rule({cls(l::serverList)}, colour("background-color", c.card));
  w.rule({"label" + cls(l::serverItem)}, colour("color", c.text) + decl("font-size", "13px"));

  // The text buttons keep their colours in every state; only the focus
  // ring (an outline) shows on them.
  const LoginButtonColours b;
  const std::string button = "button" + cls(l::button);
  w.rule({button, button + ":hover", button + ":active", button + ":checked", button + ":disabled"},
         decl("background-image", "none") + colour("background-color", b.background) +
             decl("border", "1px solid " + cssColour(b.border)) + decl("border-radius", "8px") +
             decl("padding", "12px 16px") + decl("box-shadow", "none"));
  const std::string accent = button + cls(l::accentButton);
  w.rule({accent, accent + ":hover", accent + ":active", accent + ":checked", accent + ":disabled"},
         colour("background-color", b.accent));
  w.rule({button + " label"}, colour("color", b.text) + decl("font-size", "16px") + decl("font-weight", "500") +
                                  decl("letter-spacing", "2px"));

  w.rule({cls(l::secureStorageLock)}, colour("color", SecureStorageDialogColours{}.lock));

  const ThemeToggleColours t;
  w.rule({cls(themeToggleClass::sun)}, colour("color", t.sun));
  w.rule({cls(themeToggleClass::moon)}, colour("color", t.moon));
}

}  // namespace nightdial::css
