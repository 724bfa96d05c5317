#pragma once

#include "frame/views/theme/css_rule_writer.h"
#include "frame/views/theme/theme.h"

namespace nightdial::css {

/// Every rule of the style sheet for `theme`, family by family, in the order
/// below (later families may refine earlier ones).
void writeRules(RuleWriter& w, const Theme& theme);

// The families of widgets, one function each. Controls:
/// Windows and plain backgrounds, selections, labels and links.
void writeSurfaceRules(RuleWriter& w, const Theme& theme);
/// Buttons: text, raised, suggested, destructive, flat and icon buttons.
void writeButtonRules(RuleWriter& w, const Theme& theme);
/// Switches.
void writeSwitchRules(RuleWriter& w, const Theme& theme);
/// Check boxes and radio buttons.
void writeCheckRules(RuleWriter& w, const Theme& theme);
/// Text fields and drop-down lists.
void writeFieldRules(RuleWriter& w, const Theme& theme);
/// Lists, rows, separators, frames and scroll bars.
void writeListRules(RuleWriter& w, const Theme& theme);
/// The rows and boxed lists of a settings page.
void writeSettingsPageRules(RuleWriter& w, const Theme& theme);
/// Progress bars, sliders and spinners.
void writeProgressRules(RuleWriter& w, const Theme& theme);
/// The keyboard focus ring of every control that takes the focus.
void writeFocusRules(RuleWriter& w, const Theme& theme);

// The frame:
/// The app bar (header bar) and its buttons.
void writeAppBarRules(RuleWriter& w, const Theme& theme);
/// The navigation rail, bottom bar, drawer and the scaffold's body.
void writeNavigationRules(RuleWriter& w, const Theme& theme);
/// The status bar, its elements and the login state's colours.
void writeStatusBarRules(RuleWriter& w, const Theme& theme);
/// Cards.
void writeCardRules(RuleWriter& w, const Theme& theme);
/// Dialogs, popovers, menus and the app bar's overflow menu.
void writeDialogAndMenuRules(RuleWriter& w, const Theme& theme);
/// GTK's plain tooltips and the markdown tooltip's panel.
void writeTooltipRules(RuleWriter& w, const Theme& theme);
/// Snack bars, the grey message box and the busy dialog.
void writeMessageRules(RuleWriter& w, const Theme& theme);
/// The Pod set-up wizard and its resources dialog (theme_css_initial_setup.cpp).
void writeInitialSetupRules(RuleWriter& w, const Theme& theme);
/// The security key card (theme_css_security_key.cpp).
void writeSecurityKeyRules(RuleWriter& w, const Theme& theme);
/// The login screen and its messages (theme_css_login.cpp).
void writeLoginScreenRules(RuleWriter& w, const Theme& theme);
/// The version label and the changelog dialog (theme_css_about.cpp).
void writeAboutRules(RuleWriter& w, const Theme& theme);
/// The backup dialogs (theme_css_backup.cpp).
void writeBackupRules(RuleWriter& w, const Theme& theme);
/// One colour class per role (see roleClass()).
void writeRoleClassRules(RuleWriter& w, const Theme& theme);

}  // namespace nightdial::css
