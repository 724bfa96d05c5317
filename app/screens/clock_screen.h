#pragma once

#include "app/views/clock_face_view.h"

namespace nightdial {

/// The Clock page: the live face with a margin of 24 on every side.
class ClockScreen : public ClockFaceView {
 public:
  // The most derived class names the GType (Glib::ObjectBase is a virtual
  // base): the face's, so that the page keeps the face's accessible.
  ClockScreen() : Glib::ObjectBase(ClockFaceView::typeName), ClockFaceView(24) {}
};

}  // namespace nightdial
