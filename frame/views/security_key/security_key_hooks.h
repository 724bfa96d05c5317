#pragma once

namespace nightdial {

/// Wires the security key into the frame, once at start: the login flow's
/// key prompt (a login to a complete Pod asks for the key when the device
/// holds none, then opens the app) and the check behind the security key
/// status (the login side's hasSecurityKey, asked only on a device that may
/// hold a login, so that a device that never logged in neither loads the
/// login side nor asks the keyring). UI thread.
void installSecurityKeyHooks();

}  // namespace nightdial
