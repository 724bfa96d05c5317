// The style sheet's rules for the About family: the version label's colours
// and the changelog dialog's heading band.
#include <string>

#include "frame/views/theme/about_style.h"
#include "frame/views/theme/theme_css_rules.h"

namespace nightdial::css {
namespace {

std::string cls(const char* name) { return std::string(".") + name; }

}  // namespace

void writeAboutRules(RuleWriter& w, const Theme& theme) {
  // On a label, so that they win over the colour of the labels around
  // them (the drawer's header).
  const VersionLabelColours v;
  w.rule({"label" + cls(aboutClass::versionChecking)}, colour("color", v.checking));
  w.rule({"label" + cls(aboutClass::versionOutdated)}, colour("color", v.outdated));
  w.rule({"label" + cls(aboutClass::versionCurrent)}, colour("color", v.current));
  w.rule({cls(aboutClass::changelogBand)},
         colour("background-color", theme.colours.primary) + decl("padding", "8px 8px 8px 16px"));
}

}  // namespace nightdial::css
