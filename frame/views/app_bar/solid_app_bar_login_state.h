#pragma once

#include "frame/services/login/solid_login_status_notifier.h"

namespace nightdial {

/// Whether the app bar shows the logged-in look (the wavy menu lines in the
/// primary colour and their tooltip): the login status notifier reports a
/// user. The scaffold rebuilds the bar when the notifier changes.
inline bool solidAppBarIsLoggedIn() { return SolidLoginStatusNotifier::instance().isLoggedIn(); }

}  // namespace nightdial
