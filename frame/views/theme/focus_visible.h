#pragma once

namespace nightdial {

/// From now on every window carries the style class "nightdial-focus-visible"
/// while it shows keyboard focus (GtkWindow:focus-visible, on after a key
/// press, off after a click). GTK 3 has no :focus-visible in CSS and draws no
/// outline for some controls (switches), so the style sheet draws their
/// focus ring under this class. Safe to call more than once. UI thread only.
void followFocusVisibleOnEveryWindow();

}  // namespace nightdial
