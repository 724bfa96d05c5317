#include "app/views/clock_dial_cache.h"

#include <algorithm>
#include <cmath>

#include "app/views/analog_clock_painter.h"
#include "platform/wall_clock.h"

namespace nightdial {

void ClockDialCache::clear() {
  _key.reset();
  _surface.clear();
}

void ClockDialCache::paint(const Cairo::RefPtr<Cairo::Context>& cr, const Rect& square, const Rgba& face,
                           const std::optional<Rgba>& halo) {
  // The dial does not depend on the time or the accent: any will do.
  const AnalogClockPainter dial(WallTime{}, false, face, face, halo);
  Cairo::Matrix m;
  cr->get_matrix(m);
  if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || !(square.width > 0) || !(square.height > 0)) {
    cr->save();
    cr->translate(square.left, square.top);
    dial.paintDial(cr, square.size());
    cr->restore();
    return;
  }

  const Cairo::RefPtr<Cairo::Surface> target = cr->get_target();
  Key key;
  key.size = square.size();
  cairo_surface_get_device_scale(target->cobj(), &key.scaleX, &key.scaleY);
  // The square's corner in the target's pixels; the kept picture starts at
  // the whole pixel below it, with the dial drawn as far into its first
  // pixel as on the target, so that both give the same pixels.
  const double x = (square.left + m.x0) * key.scaleX;
  const double y = (square.top + m.y0) * key.scaleY;
  key.phaseX = x - std::floor(x);
  key.phaseY = y - std::floor(y);
  key.face = face;
  key.halo = halo;
  key.type = cairo_surface_get_type(target->cobj());
  key.device = cairo_surface_get_device(target->cobj());

  // The ticks' halo reaches a little beyond the square: the picture has a
  // border for it, and a pixel for the square's start within a pixel.
  const double r = std::min(square.width, square.height) / 2;
  const int border = static_cast<int>(std::ceil(4 * AnalogClockPainter::haloWidth(r))) + 2;
  const int width = static_cast<int>(std::ceil(square.width + 1)) + 2 * border;
  const int height = static_cast<int>(std::ceil(square.height + 1)) + 2 * border;
  if (!_surface || _key != key) {
    _surface = Cairo::Surface::create(target, Cairo::CONTENT_COLOR_ALPHA, width, height);
    auto picture = Cairo::Context::create(_surface);
    picture->translate(border + key.phaseX / key.scaleX, border + key.phaseY / key.scaleY);
    dial.paintDial(picture, square.size());
    _surface->flush();
    _key = key;
    ++_builds;
  }

  const double left = square.left - key.phaseX / key.scaleX - border;
  const double top = square.top - key.phaseY / key.scaleY - border;
  cr->save();
  cr->set_source(_surface, left, top);
  cr->rectangle(left, top, width, height);
  cr->fill();
  cr->restore();
}

}  // namespace nightdial
