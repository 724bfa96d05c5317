#pragma once

#include "platform/screen_info.h"

namespace nightdial {

/// The monitors of the default GDK display, in GDK's order. The work area
/// comes from GDK, which reads the window manager's _NET_WORKAREA and the
/// panels' struts under X11.
class GdkScreenInfo final : public ScreenInfo {
 public:
  std::vector<Display> displays() const override;
  /// The primary monitor, or the first one when none is marked primary.
  Display primary() const override;
};

}  // namespace nightdial
