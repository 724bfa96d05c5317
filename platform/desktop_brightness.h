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

/// The brightness of the installed services (`services().brightness`).
DesktopBrightness& desktopBrightness();

}  // namespace nightdial
