#pragma once

#include "app/views/clock_face_view.h"

namespace nightdial {

/// The Clock page: the live face with a margin of 24 on every side.
class ClockScreen : public ClockFaceView {
 public:
  ClockScreen() : ClockFaceView(24) {}
};

}  // namespace nightdial
