#pragma once

#include <vector>

#include "platform/screen_info.h"

namespace nightdial {

/// Monitors set by the test; one 1920 × 1080 monitor by default.
class FakeScreenInfo final : public ScreenInfo {
 public:
  FakeScreenInfo() { monitors.push_back({"fake", {0, 0, 1920, 1080}, Rect{0, 0, 1920, 1080}, 1}); }

  std::vector<Display> displays() const override { return monitors; }
  Display primary() const override {
    if (primaryIndex < monitors.size()) return monitors[primaryIndex];
    return {};
  }

  std::vector<Display> monitors;
  std::size_t primaryIndex = 0;
};

}  // namespace nightdial
