#pragma once

#include <string>

#include "frame/base/widget_context.h"

namespace Gtk {
class Dialog;
}

namespace nightdial {

/// The copy button's tooltip and what it shows once pressed.
inline constexpr const char* copyCommandTooltip = "**Copy**\n\nCopy the command to the clipboard, to paste into a terminal.";
inline constexpr const char* commandCopiedMessage = "Command copied.";

/// Opens the alert "Cannot access secure storage" over the window of
/// `context`, explaining `error` (snap confinement, a locked keyring, or the
/// error itself), with an "OK" button that closes it. Answers the dialog,
/// which destroys itself when closed (null when the screen has gone).
Gtk::Dialog* showSecureStorageErrorDialog(const WidgetContext& context, const std::string& error);

}  // namespace nightdial
