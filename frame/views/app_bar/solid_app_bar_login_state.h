#pragma once

namespace nightdial {

/// Whether the app bar shows the logged-in look (the wavy menu lines and
/// their tooltip). The app has no login, so this answers false; the app bar
/// asks nowhere else.
inline bool solidAppBarIsLoggedIn() { return false; }

}  // namespace nightdial
