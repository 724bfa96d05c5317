#pragma once

#include <string>
#include <vector>

#include "platform/wake_lock.h"

namespace nightdial {

/// A wake lock in memory; `calls` lists "enable" and "disable" in order.
class FakeWakeLock final : public WakeLock {
 public:
  void enable() override {
    calls.push_back("enable");
    on = true;
  }
  void disable() override {
    calls.push_back("disable");
    on = false;
  }
  bool enabled() const override { return on; }

  bool on = false;
  std::vector<std::string> calls;
};

}  // namespace nightdial
