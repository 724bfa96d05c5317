#pragma once

#include <string>

namespace Gtk {
class Window;
}

namespace nightdial {

/// Tells the user, in a dialog over `parent` closed with OK, that the stored
/// settings could not be used: `text` names where the damaged copy is.
void showPreferencesResetNotice(Gtk::Window& parent, const std::string& text);

/// The title of that dialog.
inline constexpr const char* preferencesResetTitle = "Settings Reset";

}  // namespace nightdial
