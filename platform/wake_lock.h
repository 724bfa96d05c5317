#pragma once

namespace nightdial {

/// Keeps the screen awake while enabled.
class WakeLock {
 public:
  virtual ~WakeLock() = default;
  virtual void enable() = 0;
  virtual void disable() = 0;
  virtual bool enabled() const = 0;
};

}  // namespace nightdial
