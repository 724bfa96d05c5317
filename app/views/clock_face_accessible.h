#pragma once

#include <atk/atk.h>
#include <glib-object.h>

#include <string>

#include "app/views/clock_face.h"
#include "platform/wall_clock.h"

namespace nightdial {

/// What the accessible of a clock face asks of its widget.
class SpokenClockFace {
 public:
  virtual ~SpokenClockFace() = default;
  /// The time as the face shows it now, with its second: the accessible's
  /// text, computed only when an assistive technology reads it.
  virtual std::string liveText() = 0;
  /// The accessible exists from now on (an assistive technology, or GTK on
  /// its behalf, asked for it); until then nothing is formatted for it.
  virtual void accessibleCreated(AtkObject* accessible) = 0;
};

/// The accessible of a clock face: named "Clock", a picture whose
/// description is the shown time without its second (see
/// `describeClockFace`) and whose text (AtkText) is the live time with its
/// second. Its widget must be a `SpokenClockFace`.
GType clockFaceAccessibleType();

/// The words for what a face shows at `time`: the time as the digital clock
/// writes it (12- or 24-hour as chosen, the second only when `second`), and,
/// when the face shows the date, ", " and the date ("10:08 AM, Monday 1
/// March 2027"). The analog clock alone shows a time as well.
std::string describeClockFace(const WallTime& time, const ClockFaceContent& content, bool second);

}  // namespace nightdial
