// The style sheet's rules for the backup dialogs: the result messages on
// the scheme's container colours (secondary for a success, error for a
// failure, the neutral surface variant for a notice), the headings and the
// title icons.
#include <string>

#include "frame/views/backup/backup_style.h"
#include "frame/views/theme/security_key_style.h"
#include "frame/views/theme/theme_css_rules.h"

namespace nightdial::css {
namespace {

std::string cls(const char* name) { return std::string(".") + name; }

}  // namespace

void writeBackupRules(RuleWriter& w, const Theme& theme) {
  namespace b = backupStyle;
  const ColourScheme& c = theme.colours;
  w.rule({cls(b::title)}, colour("color", c.onSurface) + decl("font-size", "16pt") + decl("font-weight", "bold"));
  w.rule({cls(b::titleIcon)}, colour("color", c.primary));
  w.rule({cls(b::warningIcon)}, colour("color", c.error));
  // A medium title.
  w.rule({cls(b::sectionHeading)}, colour("color", c.onSurface) + decl("font-weight", "500") +
                                       decl("font-size", "12pt"));
  w.rule({cls(b::intro)}, colour("color", c.onSurfaceVariant));
  const std::string message = cls(b::message);
  w.rule({message}, decl("border-radius", "8px") + decl("padding", "12px"));
  w.rule({message + cls(b::success)},
         colour("background-color", c.secondaryContainer) + colour("color", c.onSecondaryContainer));
  w.rule({message + cls(b::error)},
         colour("background-color", c.errorContainer) + colour("color", c.onErrorContainer));
  w.rule({message + cls(b::notice)},
         colour("background-color", c.surfaceVariant) + colour("color", c.onSurfaceVariant));
  // The text takes the box's colour, selected or not.
  w.rule({message + " label"}, decl("color", "inherit"));
  // The key fields' labels at the dialog's normal emphasis: the card's grey
  // read as disabled on the dialog's surface.
  w.rule({cls(b::keysDialog) + " " + cls(securityKeyClass::fieldLabel)}, colour("color", c.onSurface));
}

}  // namespace nightdial::css
