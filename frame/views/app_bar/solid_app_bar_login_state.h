#pragma once

namespace nightdial {

/// Whether the app bar shows the logged-in look (the wavy menu lines and
/// their tooltip). Nobody can log in yet, so this answers false; once the
/// login state notifier exists this is the one place that asks it.
inline bool solidAppBarIsLoggedIn() { return false; }

}  // namespace nightdial
