#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace nightdial {

/// One monitor: its place on the desktop and, where known, its work area
/// (the part not covered by panels and docks).
struct Display {
  std::string name;
  Rect frame;
  std::optional<Rect> workArea;
  double scaleFactor = 1;
};

class ScreenInfo {
 public:
  virtual ~ScreenInfo() = default;
  virtual std::vector<Display> displays() const = 0;
  virtual Display primary() const = 0;
};

}  // namespace nightdial
