#pragma once

#include <string>

namespace Gtk {
class Widget;
}

namespace nightdial {

/// The heading row of a backup dialog: the Material icon `iconName` of 32
/// in the colour of the style class `iconClass` and a gap of 12 (neither
/// when `iconName` is null), then the title text in the dialogs' title
/// style. Managed by its container.
Gtk::Widget* backupTitleRow(const char* iconName, const char* iconClass, const std::string& text);

}  // namespace nightdial
