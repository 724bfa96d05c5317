#pragma once

#include <chrono>

namespace nightdial {

/// Tells work off the UI thread when the app's first frame has been drawn,
/// so that heavy start-up work (opening the login module) does not compete
/// with it.
class FirstFrameGate {
 public:
  /// Marks the first frame as drawn; later calls change nothing. Any thread.
  static void open();
  /// Waits until the first frame has been drawn or `limit` has passed;
  /// answers whether it was drawn. Never call it on the UI thread.
  static bool wait(std::chrono::milliseconds limit);
};

}  // namespace nightdial
