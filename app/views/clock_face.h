#pragma once

#include <cairomm/context.h>

#include <optional>
#include <string>
#include <vector>

#include "app/views/clock_dial_cache.h"
#include "app/views/clock_text.h"
#include "app/views/rgba.h"
#include "platform/geometry.h"
#include "platform/wall_clock.h"

namespace nightdial {

class ClockPrefs;

/// What the face shows, taken from the clock choices.
struct ClockFaceContent {
  bool analog = true;
  bool digital = true;
  bool date = true;
  bool seconds = true;
  bool hour24 = true;

  static ClockFaceContent of(const ClockPrefs& prefs);
  bool operator==(const ClockFaceContent&) const = default;
};

/// The colours of a face: `face` for ticks, hands and texts (the theme's
/// colour for content on its surface), `accent` for the second hand and the
/// centre dot (the theme's primary colour). With a `halo` colour every
/// stroke and text gets a thin outline of it underneath.
struct ClockFaceColours {
  Rgba face;
  Rgba accent;
  std::optional<Rgba> halo = std::nullopt;
  bool operator==(const ClockFaceColours&) const = default;
};

/// Where the parts of a face go in a space of a given size (origin at its
/// top-left corner). Slots are the most a text line may take; the line drawn
/// in it may be smaller.
struct ClockFaceLayout {
  std::optional<Rect> analog;      // a square
  std::optional<Rect> textColumn;  // holds the time and date slots
  std::optional<Rect> timeSlot;
  std::optional<Rect> dateSlot;
};

/// The gap between the analog clock and the text column.
inline constexpr double clockFaceGap = 24;

/// The layout rule: the analog clock and the text column side by side when
/// the space is wider than high, else one above the other, each taking half
/// of what the 24-pixel gap leaves. The time and the date share the column's
/// height 3 : 1 (or one of them has it all). Without texts the analog clock
/// is centred alone; without it the column fills the space.
ClockFaceLayout layoutClockFace(const Size& space, const ClockFaceContent& content);

/// Places text lines of the given natural sizes in their slots: each line
/// is scaled down (never up) to fit its slot and centred across the column,
/// and the stack of lines is centred vertically in the column.
std::vector<Rect> placeTextLines(const Rect& column, const std::vector<Rect>& slots,
                                 const std::vector<Size>& naturalSizes);

/// The clock face for one moment: the analog clock, the time and the date,
/// laid out and painted. The text layouts are kept from frame to frame, so a
/// tick only reshapes the text that changed.
class ClockFace {
 public:
  /// What one frame draws and where.
  struct Frame {
    WallTime time;
    ClockFaceContent content;
    Size size;
    std::optional<Rect> analog;
    std::optional<Rect> timeLine;
    std::optional<Rect> dateLine;
    std::string timeText;
    std::string dateText;
    /// The time line's characters and what each may cover, in face
    /// coordinates (see `ClockText::Cell`).
    std::vector<ClockText::Cell> timeCells;
  };

  ClockFace();

  /// The family and weight of both texts (the theme's font family).
  void setFont(const std::string& family, int weight = ClockText::lightWeight);

  /// Lays the face out for `time` in a space of `size`.
  const Frame& update(const WallTime& time, const ClockFaceContent& content, const Size& size);
  const Frame& frame() const { return _frame; }

  /// Paints the last updated frame with the face's origin at (0, 0). Parts
  /// wholly outside the clip of `cr` are skipped. The analog clock's dial is
  /// kept from frame to frame (see `ClockDialCache`); only the hands are
  /// drawn anew.
  void paint(const Cairo::RefPtr<Cairo::Context>& cr, const ClockFaceColours& colours);

  const ClockDialCache& dial() const { return _dial; }

 private:
  Frame _frame;
  ClockDialCache _dial;
  ClockText _time;
  ClockText _date;
  std::optional<WallTime> _dateOf;  // the day `_frame.dateText` was made for
};

/// The areas that differ between two frames of the same face, in face
/// coordinates: each changed part's old and new rectangle; of the hands only
/// boxes along them, of a time line that stays in place only the characters
/// that changed. Empty when nothing visible changed.
std::vector<Rect> changedAreas(const ClockFace::Frame& before, const ClockFace::Frame& after);

}  // namespace nightdial
