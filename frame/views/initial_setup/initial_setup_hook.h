#pragma once

namespace nightdial {

/// Makes the login flow open the set-up wizard (InitialSetupScreen) for a
/// Pod that lacks some of the app's folders or files. Run once where the
/// app is composed, before the first login.
void installInitialSetupScreen();

}  // namespace nightdial
