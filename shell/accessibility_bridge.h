#pragma once

namespace nightdial {

/// The accessibility bridge (AT-SPI, through which screen readers see the
/// app) starts after the first frame instead of inside GTK's own start-up,
/// where its D-Bus round trips delay the first frame. It is deferred, never
/// dropped: a desktop that turned it off (NO_AT_BRIDGE=1) keeps it off.

/// Before GTK starts: keeps GTK from starting the bridge itself.
void holdAccessibilityBridge();
/// Once GTK has started: the environment is as it was, for child processes.
void restoreAccessibilityEnvironment();
/// After the first frame: starts the bridge, if it was held.
void startHeldAccessibilityBridge();

}  // namespace nightdial
