#pragma once

#include "platform/brightness.h"
#include "platform/notifier.h"

namespace nightdial {

/// The desktop's light or dark preference. Listeners are told at once when
/// the desktop changes it. UI thread only.
class DesktopBrightness : public Notifier {
 public:
  /// The desktop's current preference; light when it states none.
  virtual Brightness brightness() const = 0;
};

/// The brightness of the process-wide services (`services().brightness`).
/// When no one has set it, the real one (portal, then GTK's settings; built in
/// nightdial-platform-gtk, which defines this function) is made on first use
/// and kept there.
DesktopBrightness& desktopBrightness();

}  // namespace nightdial
