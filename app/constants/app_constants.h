#pragma once

#include <string>

// The app's themes are declared with them; many screens take both.
#include "app/theme/app_themes.h"

namespace nightdial {

/// The app's title: the window title, the themed root's title and, split at
/// " - ", the heading of the login screen and the About dialog.
inline constexpr const char* appTitle = "Nightdial - Privacy-First Fullscreen Clock";

/// appTitle with every " - " replaced by a line break.
std::string appTitleLines();

}  // namespace nightdial
