#include "app/views/clock_face.h"

#include <algorithm>
#include <cmath>

#include "app/services/clock_prefs.h"
#include "app/utils/hand_angles.h"
#include "app/utils/time_format.h"
#include "app/views/analog_clock_painter.h"

namespace nightdial {

ClockFaceContent ClockFaceContent::of(const ClockPrefs& prefs) {
  // The values are matched to the struct's fields by position, and all are bools, so a swapped
  // pair would still compile.
  return {prefs[ClockOption::analog], prefs[ClockOption::digital], prefs[ClockOption::date],
          prefs[ClockOption::seconds], prefs[ClockOption::hour24]};
}

namespace {

// The largest square that fits in `space`, centred in it.
Rect centredSquare(const Rect& space) {
  // A space of 300 by 200 at the origin gives a side of 200, placed at left 50 and top 0.
  const double side = std::max(0.0, std::min(space.width, space.height));
  return {space.left + (space.width - side) / 2, space.top + (space.height - side) / 2, side, side};
}

bool intersects(const Rect& a, const Rect& b) {
  // Rectangles that merely share an edge do not count, so a part that only borders the clip is not
  // painted.
  return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

// A box round everything the hands and the centre dot of the clock in
// `square` draw at `time`, their halo included.
Rect handsBox(const Rect& square, const WallTime& time, bool seconds) {
  using P = AnalogClockPainter;
  const double r = std::min(square.width, square.height) / 2;
  const double cx = square.left + square.width / 2;
  const double cy = square.top + square.height / 2;
  double left = cx, right = cx, top = cy, bottom = cy;
  auto reach = [&](double angle, double length) {
    const double x = cx + length * r * std::sin(angle), y = cy - length * r * std::cos(angle);
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  };
  reach(hourAngle(time), P::hourHandLength);
  reach(minuteAngle(time), P::minuteHandLength);
  if (seconds) {
    reach(secondAngle(time), P::secondHandLength);
    reach(secondAngle(time), -P::secondHandTail);
  }
  // The widest stroke's half width or the dot, the halo's soft ring, and a
  // pixel of anti-aliasing.
  const double pad = std::max(P::hourHandWidth / 2, P::centreDotRadius) * r + 4 * P::haloWidth(r) + 1;
  return {left - pad, top - pad, right - left + 2 * pad, bottom - top + 2 * pad};
}

}  // namespace

ClockFaceLayout layoutClockFace(const Size& space, const ClockFaceContent& content) {
  ClockFaceLayout layout;
  const Rect all{0, 0, std::max(0.0, space.width), std::max(0.0, space.height)};
  const bool texts = content.digital || content.date;

  Rect column = all;
  if (content.analog && !texts) {
    layout.analog = centredSquare(all);
    return layout;
  }
  if (content.analog) {
    if (all.width > all.height) {
      // A space of 824 by 400 gives halves of 400: the dial starts at 0 and the column at 424. If
      // the space is narrower than the gap, both halves are zero rather than negative.
      const double half = std::max(0.0, all.width - clockFaceGap) / 2;
      layout.analog = centredSquare({0, 0, half, all.height});
      column = {half + clockFaceGap, 0, half, all.height};
    } else {
      const double half = std::max(0.0, all.height - clockFaceGap) / 2;
      layout.analog = centredSquare({0, 0, all.width, half});
      column = {0, half + clockFaceGap, all.width, half};
    }
  }
  if (!texts) return layout;

  layout.textColumn = column;
  // At least one text is shown here, so `flex` is 4, 3 or 1 and the divisions below cannot be by
  // zero. A column 400 high gives the time 300 and the date 100, while either one alone gets all
  // 400.
  const double flex = (content.digital ? 3 : 0) + (content.date ? 1 : 0);
  double top = column.top;
  if (content.digital) {
    layout.timeSlot = Rect{column.left, top, column.width, column.height * 3 / flex};
    top += layout.timeSlot->height;
  }
  if (content.date) layout.dateSlot = Rect{column.left, top, column.width, column.height * 1 / flex};
  return layout;
}

std::vector<Rect> placeTextLines(const Rect& column, const std::vector<Rect>& slots,
                                 const std::vector<Size>& naturalSizes) {
  std::vector<Rect> lines;
  // The tops are set in a second pass because the first one depends on the total of the fitted
  // heights. Slots limit only the scale; their positions are not used, so the lines close up.
  // Fitted heights of 120 and 40 in a column 400 high total 160, which puts the lines at 120 and
  // 240 below its top.
  double total = 0;
  for (std::size_t i = 0; i < slots.size() && i < naturalSizes.size(); ++i) {
    const double scale = ClockText::fitScale(naturalSizes[i], slots[i].size());
    const Size fitted{naturalSizes[i].width * scale, naturalSizes[i].height * scale};
    lines.push_back({column.left + (column.width - fitted.width) / 2, 0, fitted.width, fitted.height});
    total += fitted.height;
  }
  double top = column.top + (column.height - total) / 2;
  for (Rect& line : lines) {
    line.top = top;
    top += line.height;
  }
  return lines;
}

ClockFace::ClockFace() = default;

void ClockFace::setFont(const std::string& family, int weight) {
  _time.setFont(family, weight);
  _date.setFont(family, weight);
}

const ClockFace::Frame& ClockFace::update(const WallTime& time, const ClockFaceContent& content, const Size& size) {
  Frame frame;
  frame.time = time;
  frame.content = content;
  frame.size = size;
  const ClockFaceLayout layout = layoutClockFace(size, content);
  frame.analog = layout.analog;

  std::vector<Rect> slots;
  std::vector<Size> naturals;
  if (layout.timeSlot) {
    frame.timeText = formatTime(time, content.seconds, content.hour24);
    _time.setText(frame.timeText);
    slots.push_back(*layout.timeSlot);
    naturals.push_back(_time.naturalSize());
  }
  if (layout.dateSlot) {
    // The date line changes once a day; it is formatted only then.
    const bool sameDay = _dateOf && _dateOf->year == time.year && _dateOf->month == time.month &&
                         _dateOf->day == time.day;
    if (!sameDay) {
      _date.setText(formatDate(time));
      _dateOf = time;
    }
    frame.dateText = _date.text();
    slots.push_back(*layout.dateSlot);
    naturals.push_back(_date.naturalSize());
  }
  if (layout.textColumn) {
    const std::vector<Rect> lines = placeTextLines(*layout.textColumn, slots, naturals);
    std::size_t next = 0;
    if (layout.timeSlot) {
      frame.timeLine = lines.at(next++);
      const Rect& line = *frame.timeLine;
      const double scale = _time.naturalSize().width > 0 ? line.width / _time.naturalSize().width : 0;
      // The text's halo reaches twice its width beyond the glyphs, and
      // anti-aliasing a pixel and a half further.
      const double halo = 2 * AnalogClockPainter::haloWidth(0) + 1.5;
      for (const ClockText::Cell& cell : _time.cells()) {
        frame.timeCells.push_back({cell.text, Rect{line.left + cell.box.left * scale - halo,
                                                   line.top + cell.box.top * scale - halo,
                                                   cell.box.width * scale + 2 * halo, cell.box.height * scale + 2 * halo}});
      }
    }
    if (layout.dateSlot) frame.dateLine = lines.at(next++);
  }
  _frame = std::move(frame);
  return _frame;
}

void ClockFace::paint(const Cairo::RefPtr<Cairo::Context>& cr, const ClockFaceColours& colours) {
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
  cr->get_clip_extents(x1, y1, x2, y2);
  const Rect clip{x1, y1, x2 - x1, y2 - y1};

  if (_frame.analog && intersects(*_frame.analog, clip)) {
    const Rect& square = *_frame.analog;
    _dial.paint(cr, square, colours.face, colours.halo);
    const AnalogClockPainter painter(_frame.time, _frame.content.seconds, colours.face, colours.accent,
                                     colours.halo);
    cr->save();
    // The hands' halo is drawn through groups as large as the clip: kept to
    // the hands, they stay small. The box is widened to whole pixels of the
    // target; a clip with fractional edges would be drawn as a mask of its
    // own (on X11 one the X server clears and fills on every tick).
    const Rect hands = handsBox(square, _frame.time, _frame.content.seconds);
    double x1 = hands.left, y1 = hands.top, x2 = hands.right(), y2 = hands.bottom();
    cr->user_to_device(x1, y1);
    cr->user_to_device(x2, y2);
    x1 = std::floor(x1);
    y1 = std::floor(y1);
    x2 = std::ceil(x2);
    y2 = std::ceil(y2);
    cr->device_to_user(x1, y1);
    cr->device_to_user(x2, y2);
    cr->rectangle(x1, y1, x2 - x1, y2 - y1);
    cr->clip();
    cr->translate(square.left, square.top);
    painter.paintHands(cr, square.size());
    cr->restore();
  }
  // The texts' halo is as thin as the analog clock's at its smallest.
  const double halo = AnalogClockPainter::haloWidth(0);
  if (_frame.timeLine && intersects(*_frame.timeLine, clip)) {
    _time.paint(cr, *_frame.timeLine, colours.face, colours.halo, halo);
  }
  if (_frame.dateLine && intersects(*_frame.dateLine, clip)) {
    _date.paint(cr, *_frame.dateLine, colours.face, colours.halo, halo);
  }
}

namespace {

/// Small rectangles that together cover every pixel the hands and the
/// centre dot of the clock in `square` touch at `time`: each hand is cut
/// into short pieces, each piece boxed with the stroke's half width (its
/// round cap), the halo and a pixel of anti-aliasing around it. Redrawing only these
/// instead of the whole dial is what keeps a large clock cheap each second.
void addHandAreas(std::vector<Rect>& areas, const Rect& square, const WallTime& time, bool seconds) {
  using P = AnalogClockPainter;
  const double r = std::min(square.width, square.height) / 2;
  const double cx = square.left + square.width / 2;
  const double cy = square.top + square.height / 2;
  auto hand = [&](double angle, double length, double width, double tail) {
    const double dx = std::sin(angle), dy = -std::cos(angle);
    // Half the stroke, the halo's soft ring (the see-through clock's) and
    // a pixel and a half of anti-aliasing.
    const double pad = width * r / 2 + 2 * P::haloWidth(r) + 1.5;
    const double from = -tail * r, to = length * r;
    // Pieces about 48 pixels long keep the boxes of a diagonal hand thin;
    // shorter ones would hardly cover less (each box's border is the
    // stroke's and halo's width) but make more boxes to clip by.
    const int pieces = std::max(1, static_cast<int>(std::ceil((to - from) / 48)));
    for (int i = 0; i < pieces; ++i) {
      const double a = from + (to - from) * i / pieces, b = from + (to - from) * (i + 1) / pieces;
      const double x1 = cx + a * dx, y1 = cy + a * dy, x2 = cx + b * dx, y2 = cy + b * dy;
      areas.push_back(Rect{std::min(x1, x2) - pad, std::min(y1, y2) - pad, std::abs(x2 - x1) + 2 * pad,
                           std::abs(y2 - y1) + 2 * pad});
    }
  };
  hand(hourAngle(time), P::hourHandLength, P::hourHandWidth, 0);
  hand(minuteAngle(time), P::minuteHandLength, P::minuteHandWidth, 0);
  if (seconds) hand(secondAngle(time), P::secondHandLength, P::secondHandWidth, P::secondHandTail);
  const double dot = P::centreDotRadius * r + 2 * P::haloWidth(r) + 1.5;
  areas.push_back(Rect{cx - dot, cy - dot, 2 * dot, 2 * dot});
}

}  // namespace

std::vector<Rect> changedAreas(const ClockFace::Frame& before, const ClockFace::Frame& after) {
  std::vector<Rect> areas;
  auto part = [&areas](const std::optional<Rect>& old, const std::optional<Rect>& now, bool contentChanged) {
    if (!contentChanged && old == now) return;
    if (old) areas.push_back(*old);
    if (now && now != old) areas.push_back(*now);
  };
  const bool handsMoved = before.time != after.time || before.content.seconds != after.content.seconds;
  if (handsMoved && before.analog && before.analog == after.analog && before.content.seconds == after.content.seconds) {
    // Only the hands move: the dial itself stays as it is.
    addHandAreas(areas, *before.analog, before.time, before.content.seconds);
    addHandAreas(areas, *after.analog, after.time, after.content.seconds);
  } else {
    part(before.analog, after.analog, handsMoved);
  }
  if (before.timeLine && before.timeLine == after.timeLine && before.timeText != after.timeText &&
      before.timeCells.size() == after.timeCells.size()) {
    // The line stays where it is: only the characters that changed.
    for (std::size_t i = 0; i < after.timeCells.size(); ++i) {
      if (before.timeCells[i] == after.timeCells[i]) continue;
      areas.push_back(before.timeCells[i].box);
      if (after.timeCells[i].box != before.timeCells[i].box) areas.push_back(after.timeCells[i].box);
    }
  } else {
    part(before.timeLine, after.timeLine, before.timeText != after.timeText);
  }
  part(before.dateLine, after.dateLine, before.dateText != after.dateText);
  return areas;
}

}  // namespace nightdial
