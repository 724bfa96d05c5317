#include "app/views/analog_clock_painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/utils/hand_angles.h"

namespace nightdial {

namespace {

void useColour(const Cairo::RefPtr<Cairo::Context>& cr, const Rgba& c) {
  cr->set_source_rgba(c.red, c.green, c.blue, c.alpha);
}

}  // namespace

AnalogClockPainter::AnalogClockPainter(const WallTime& time, bool showSeconds, const Rgba& faceColor,
                                       const Rgba& accentColor)
    : _time(time), _showSeconds(showSeconds), _faceColor(faceColor), _accentColor(accentColor) {}

bool AnalogClockPainter::shouldRepaint(const AnalogClockPainter& old) const {
  return old._time != _time || old._showSeconds != _showSeconds || old._faceColor != _faceColor ||
         old._accentColor != _accentColor;
}

AnalogClockPainter::Point AnalogClockPainter::_direction(double angle) { return {std::sin(angle), -std::cos(angle)}; }

void AnalogClockPainter::_hand(const Cairo::RefPtr<Cairo::Context>& cr, Point c, const Rgba& colour, double angle,
                               double length, double width, double tail) {
  const Point d = _direction(angle);
  useColour(cr, colour);
  cr->set_line_width(width);
  cr->move_to(c.x - tail * d.x, c.y - tail * d.y);
  cr->line_to(c.x + length * d.x, c.y + length * d.y);
  cr->stroke();
}

void AnalogClockPainter::paint(const Cairo::RefPtr<Cairo::Context>& cr, const Size& size) const {
  const double r = std::min(size.width, size.height) / 2;
  if (!(r > 0)) return;
  const Point c{size.width / 2, size.height / 2};

  cr->save();
  cr->set_antialias(Cairo::ANTIALIAS_GRAY);
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);

  // The ticks share one colour and cap; they differ only in width. The
  // twelve major and the forty-eight other ticks are each one path, stroked
  // once: they never overlap, so this draws the same pixels as sixty single
  // strokes at a fraction of the cost.
  useColour(cr, _faceColor);
  for (const bool major : {true, false}) {
    for (int i = 0; i < 60; ++i) {
      if ((i % 5 == 0) != major) continue;
      const Point d = _direction(i * 2 * std::numbers::pi / 60);
      const double from = (major ? majorTickFrom : minorTickFrom) * r;
      cr->move_to(c.x + from * d.x, c.y + from * d.y);
      cr->line_to(c.x + tickTo * r * d.x, c.y + tickTo * r * d.y);
    }
    cr->set_line_width((major ? majorTickWidth : minorTickWidth) * r);
    cr->stroke();
  }

  _hand(cr, c, _faceColor, hourAngle(_time), hourHandLength * r, hourHandWidth * r);
  _hand(cr, c, _faceColor, minuteAngle(_time), minuteHandLength * r, minuteHandWidth * r);
  if (_showSeconds) {
    _hand(cr, c, _accentColor, secondAngle(_time), secondHandLength * r, secondHandWidth * r, secondHandTail * r);
  }

  useColour(cr, _accentColor);
  cr->arc(c.x, c.y, centreDotRadius * r, 0, 2 * std::numbers::pi);
  cr->fill();
  cr->restore();
}

}  // namespace nightdial
