/*
 * Derives the login screen's margins and column widths from its width alone.
 */
#include "frame/views/login/solid_login_layout.h"

#include <algorithm>

namespace nightdial {

SolidLoginLayout SolidLoginLayout::forWidth(int width) {
  width = std::max(width, 0);
  SolidLoginLayout layout;
  layout.sideBySide = width >= narrowBelow;
  const bool between = width < narrowBelow && width >= veryNarrowBelow;
  layout.sideMargin = static_cast<int>(width * (between ? 0.25 : 0.05));
  if (layout.sideBySide) {
    // Rounds down and leaves the panel the remainder, so no pixel is lost: 1180 gives 688 and 492.
    layout.pictureWidth = width * 7 / 12;
    layout.panelColumnWidth = width - layout.pictureWidth;
  } else {
    layout.panelColumnWidth = width;
  }
  return layout;
}

}  // namespace nightdial
