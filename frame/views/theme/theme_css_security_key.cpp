// The style sheet's rules for the security key card: its fixed colour table
// for the active theme's brightness, its text styles and its buttons.
#include <string>

#include "frame/views/theme/security_key_style.h"
#include "frame/views/theme/theme_css_rules.h"

namespace nightdial::css {
namespace {

std::string cls(const char* name) { return std::string(".") + name; }

}  // namespace

void writeSecurityKeyRules(RuleWriter& w, const Theme& theme) {
  namespace k = securityKeyClass;
  const SecurityKeyColours& c = SecurityKeyColours::forBrightness(theme.brightness);
  const std::string card = cls(k::card);
  const std::string page = cls(k::page);

  w.rule({page}, colour("background-color", c.pageBackground));
  // The scroll view of a full-screen card shows the page behind it.
  w.rule({page + " scrolledwindow", page + " viewport"},
         decl("background-color", "transparent") + decl("background-image", "none") + decl("border", "none"));
  // A card of radius 8 with a soft shadow: black at 10 %, 2 down, blur 4.
  w.rule({card}, colour("background-color", c.cardBackground) + decl("border-radius", "8px") +
                     decl("box-shadow", "0 2px 4px rgba(0,0,0,0.1)"));
  w.rule({cls(k::separator)}, colour("background-color", c.separator) + decl("min-height", "1px"));
  w.rule({cls(k::heading)}, colour("color", c.primary) + decl("font-size", "22px") + decl("font-weight", "bold"));
  // Drawn 1.5 high in its foreground colour.
  w.rule({cls(k::accentLine)}, colour("color", c.accent));
  w.rule({cls(k::label)}, colour("color", c.labelGrey) + decl("font-size", "13px"));
  w.rule({cls(k::webId)}, colour("color", c.primary) + decl("font-size", "13px") + decl("font-weight", "500"));
  w.rule({cls(k::webId) + cls(k::notLoggedIn)}, colour("color", c.notLoggedIn));
  w.rule({cls(k::body)}, colour("color", c.text) + decl("font-size", "15px"));

  // The fields: the label in upper case, spaced out; the text in the text
  // colour with the cursor in primary; the line under it turns primary
  // while the field has the focus, the error colour while it is invalid.
  // Scoped by the card, so that they win over the app's button and field
  // rules of the same kinds.
  const std::string field = card + " " + cls(k::field);
  w.rule({cls(k::fieldLabel)}, colour("color", c.labelGrey) + decl("font-size", "13px") +
                                   decl("font-weight", "bold") + decl("letter-spacing", "1.5px"));
  w.rule({field + " entry"}, colour("color", c.text) + colour("caret-color", c.primary) +
                                 decl("background-color", "transparent") + decl("border", "none") +
                                 decl("border-radius", "0") + decl("box-shadow", "inset 0 -1px " + cssColour(c.labelGrey)) +
                                 decl("padding-left", "0") + decl("font-size", "15px"));
  w.rule({field + " entry:focus"}, decl("box-shadow", "inset 0 -2px " + cssColour(c.primary)));
  w.rule({field + " entry.error"}, decl("box-shadow", "inset 0 -2px " + cssColour(theme.colours.error)));
  w.rule({cls(k::fieldError)}, colour("color", theme.colours.error) + decl("font-size", "12px"));
  const std::string toggle = "button" + cls(k::toggle);
  w.rule({toggle, toggle + ":hover", toggle + ":active", toggle + ":checked"},
         colour("color", c.labelGrey) + decl("background-color", "transparent") + decl("box-shadow", "none") +
             decl("border", "none") + decl("padding", "4px") + decl("min-height", "0") + decl("min-width", "0"));
  w.rule({toggle + ":hover"}, colour("background-color", withOpacity(c.labelGrey, hoverLayer)));

  // Cancel: a text button in the text colour; Submit: raised in primary
  // with a white label (and spinner), corner radius 6, 16 by 10 inside.
  const std::string cancel = card + " button" + cls(k::cancel);
  w.rule({cancel}, colour("color", c.text) + decl("background-color", "transparent") + decl("box-shadow", "none") +
                       decl("border", "none") + decl("font-size", "14px") + decl("padding", "8px 12px"));
  w.rule({cancel + ":hover"}, colour("background-color", withOpacity(c.text, hoverLayer)));
  w.rule({cancel + ":disabled"}, colour("color", withOpacity(c.text, disabledContent)));
  const std::string submit = card + " button" + cls(k::submit);
  w.rule({submit}, colour("background-color", c.primary) + decl("background-image", "none") +
                       colour("color", 0xFFFFFFFF) + decl("border", "none") + decl("border-radius", "6px") +
                       decl("padding", "10px 16px") + decl("font-size", "14px") +
                       decl("box-shadow", "0 1px 2px rgba(0,0,0,0.3)"));
  w.rule({submit + ":hover"}, colour("background-color", blendColour(c.primary, 0xFFFFFFFF, hoverLayer)));
  w.rule({submit + ":active"}, colour("background-color", blendColour(c.primary, 0xFFFFFFFF, pressLayer)));
  w.rule({submit + " label", submit + " spinner"}, colour("color", 0xFFFFFFFF));
  w.rule({submit + ":disabled"}, colour("background-color", withOpacity(c.text, disabledContainer)) +
                                     decl("box-shadow", "none"));
  w.rule({submit + ":disabled label"}, colour("color", withOpacity(c.text, disabledContent)));
  // While a submission runs the button is disabled but keeps its colour,
  // so that the white spinner shows.
  w.rule({submit + ".nightdial-key-submitting:disabled"}, colour("background-color", c.primary));
  w.rule({submit + ".nightdial-key-submitting:disabled spinner"}, colour("color", 0xFFFFFFFF));
}

}  // namespace nightdial::css
