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
                                       const Rgba& accentColor, std::optional<Rgba> halo)
    : _time(time), _showSeconds(showSeconds), _faceColor(faceColor), _accentColor(accentColor), _halo(halo) {}

bool AnalogClockPainter::shouldRepaint(const AnalogClockPainter& old) const {
  return old._time != _time || old._showSeconds != _showSeconds || old._faceColor != _faceColor ||
         old._accentColor != _accentColor || old._halo != _halo;
}

double AnalogClockPainter::haloWidth(double r) { return std::clamp(r * 0.01, 1.5, 3.0); }

AnalogClockPainter::Point AnalogClockPainter::_direction(double angle) { return {std::sin(angle), -std::cos(angle)}; }

void AnalogClockPainter::_hand(const Cairo::RefPtr<Cairo::Context>& cr, Point c, double angle, double length,
                               double tail) {
  const Point d = _direction(angle);
  cr->move_to(c.x - tail * d.x, c.y - tail * d.y);
  cr->line_to(c.x + length * d.x, c.y + length * d.y);
}

void AnalogClockPainter::_paintParts(const Cairo::RefPtr<Cairo::Context>& cr, Layer layer, Point c, double r,
                                     double grow, double cap, const std::optional<Rgba>& only) const {
  const Rgba& face = only ? *only : _faceColor;
  const Rgba& accent = only ? *only : _accentColor;
  // A stroke widened by `grow` on each side, but by no more than `cap` times
  // its own width: a firm halo wider than a thin tick would turn it into a
  // ring.
  auto widened = [grow, cap](double width) { return width + 2 * std::min(grow, cap * width); };

  if (layer == Layer::dial) {
    // The ticks share one colour and cap; they differ only in width. The
    // twelve major and the forty-eight other ticks are each one path,
    // stroked once: they never overlap, so this draws the same pixels as
    // sixty single strokes at a fraction of the cost.
    useColour(cr, face);
    for (const bool major : {true, false}) {
      for (int i = 0; i < 60; ++i) {
        if ((i % 5 == 0) != major) continue;
        const Point d = _direction(i * 2 * std::numbers::pi / 60);
        const double from = (major ? majorTickFrom : minorTickFrom) * r;
        cr->move_to(c.x + from * d.x, c.y + from * d.y);
        cr->line_to(c.x + tickTo * r * d.x, c.y + tickTo * r * d.y);
      }
      cr->set_line_width(widened((major ? majorTickWidth : minorTickWidth) * r));
      cr->stroke();
    }
    return;
  }

  useColour(cr, face);
  _hand(cr, c, hourAngle(_time), hourHandLength * r);
  cr->set_line_width(widened(hourHandWidth * r));
  cr->stroke();
  _hand(cr, c, minuteAngle(_time), minuteHandLength * r);
  cr->set_line_width(widened(minuteHandWidth * r));
  cr->stroke();
  if (_showSeconds) {
    useColour(cr, accent);
    _hand(cr, c, secondAngle(_time), secondHandLength * r, secondHandTail * r);
    cr->set_line_width(widened(secondHandWidth * r));
    cr->stroke();
  }

  useColour(cr, accent);
  cr->arc(c.x, c.y, centreDotRadius * r + grow, 0, 2 * std::numbers::pi);
  cr->fill();
}

void AnalogClockPainter::paint(const Cairo::RefPtr<Cairo::Context>& cr, const Size& size) const {
  paintDial(cr, size);
  paintHands(cr, size);
}

void AnalogClockPainter::paintDial(const Cairo::RefPtr<Cairo::Context>& cr, const Size& size) const {
  _paintLayer(cr, size, Layer::dial);
}

void AnalogClockPainter::paintHands(const Cairo::RefPtr<Cairo::Context>& cr, const Size& size) const {
  _paintLayer(cr, size, Layer::hands);
}

void AnalogClockPainter::_paintLayer(const Cairo::RefPtr<Cairo::Context>& cr, const Size& size, Layer layer) const {
  const double r = std::min(size.width, size.height) / 2;
  if (!(r > 0)) return;
  const Point c{size.width / 2, size.height / 2};

  cr->save();
  cr->set_antialias(Cairo::ANTIALIAS_GRAY);
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  if (_halo) {
    // A firm ring `haloWidth` wide and a soft one twice as wide at a third
    // of its strength, so the halo fades out rather than ending in an edge.
    // Each ring's parts are drawn opaque into one group that is then laid
    // down at the ring's alpha: where two parts overlap (the hands at the
    // centre) the ring stays as light as elsewhere.
    const double h = haloWidth(r);
    const Rgba opaque{_halo->red, _halo->green, _halo->blue, 1};
    struct Ring {
      double grow, cap, alpha;
    };
    for (const Ring& ring : {Ring{2 * h, 1.2, _halo->alpha / 3}, Ring{h, 0.6, _halo->alpha}}) {
      cr->push_group();
      _paintParts(cr, layer, c, r, ring.grow, ring.cap, opaque);
      cr->pop_group_to_source();
      cr->paint_with_alpha(ring.alpha);
    }
  }
  _paintParts(cr, layer, c, r, 0, 0, std::nullopt);
  cr->restore();
}

}  // namespace nightdial
