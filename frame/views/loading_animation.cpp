#include "frame/views/loading_animation.h"

#include <atk/atk.h>
#include <gdkmm/frameclock.h>

#include <cmath>

#include "frame/views/theme/style_classes.h"
#include "frame/views/theme/theme_style_sheet.h"

namespace nightdial {
namespace {

constexpr double loopSeconds = 1.4;
constexpr double pi = 3.14159265358979323846;

void setSource(const Cairo::RefPtr<Cairo::Context>& cr, const Gdk::RGBA& c) {
  cr->set_source_rgba(c.get_red(), c.get_green(), c.get_blue(), c.get_alpha());
}

// A smooth pulse from 0 up to 1 and back over one loop.
double pulse(double phase) { return 0.5 - 0.5 * std::cos(2 * pi * phase); }

}  // namespace

LoadingAnimationKind loadingAnimationKindFor(int animationIndex) {
  return animationIndex == 17 ? LoadingAnimationKind::wavingBars : LoadingAnimationKind::orbitingDots;
}

LoadingAnimation::LoadingAnimation(LoadingAnimationKind kind, int size) : _kind(kind) {
  set_size_request(size, size);
  set_halign(Gtk::ALIGN_CENTER);
  auto accessible = get_accessible();
  accessible->set_name("Loading");
  atk_object_set_role(accessible->gobj(), ATK_ROLE_ANIMATION);
}

void LoadingAnimation::on_map() {
  Gtk::DrawingArea::on_map();
  // A second callback would overwrite the id of the first, which could then no longer be removed.
  if (_tick != 0) return;
  _start = -1;
  _tick = add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>& clock) {
    const gint64 now = clock->get_frame_time();
    // The first tick back-dates the start to match the kept phase: at phase 0.5 it lies 0.7
    // seconds before now, so the elapsed time gives 0.5 again.
    if (_start < 0) _start = now - static_cast<gint64>(_phase * loopSeconds * 1e6);
    const double elapsed = static_cast<double>(now - _start) / 1e6;
    _phase = std::fmod(elapsed / loopSeconds, 1.0);
    queue_draw();
    // Returning true keeps the callback installed for the next frame.
    return true;
  });
}

void LoadingAnimation::on_unmap() {
  if (_tick != 0) {
    remove_tick_callback(_tick);
    _tick = 0;
  }
  Gtk::DrawingArea::on_unmap();
}

bool LoadingAnimation::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double width = get_allocated_width();
  const double height = get_allocated_height();
  // Each dot or bar in the colour the style sheet gives it.
  ShapeColours colours;
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = styleClassColour(*this, styleClass::loadingShape[i]);
  if (_kind == LoadingAnimationKind::wavingBars) {
    drawWavingBars(cr, width, height, colours);
  } else {
    drawOrbitingDots(cr, width, height, colours);
  }
  return true;
}

void LoadingAnimation::drawOrbitingDots(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height,
                                        const ShapeColours& colours) const {
  const double side = std::min(width, height);
  const double cx = width / 2;
  const double cy = height / 2;
  const double orbit = side * 0.34;
  const double largest = side * 0.1;
  for (int i = 0; i < 5; ++i) {
    // Each dot trails the one before it by a little, and all of them travel
    // faster at the top of the circle than at the bottom, which reads as a
    // chase rather than a rigid wheel.
    const double lag = i * 0.08;
    const double p = std::fmod(_phase - lag + 1.0, 1.0);
    const double eased = p - std::sin(2 * pi * p) / (2 * pi) * 0.6;
    const double angle = 2 * pi * eased - pi / 2;
    const double radius = largest * (0.55 + 0.45 * (1 - i / 5.0));
    setSource(cr, colours[i]);
    cr->arc(cx + orbit * std::cos(angle), cy + orbit * std::sin(angle), radius, 0, 2 * pi);
    cr->fill();
  }
}

void LoadingAnimation::drawWavingBars(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height,
                                      const ShapeColours& colours) const {
  const double side = std::min(width, height);
  const double barWidth = side * 0.11;
  const double gap = side * 0.06;
  const double total = 5 * barWidth + 4 * gap;
  const double left = (width - total) / 2;
  const double cy = height / 2;
  const double tallest = side * 0.7;
  for (int i = 0; i < 5; ++i) {
    const double p = std::fmod(_phase - i * 0.12 + 1.0, 1.0);
    const double h = tallest * (0.25 + 0.75 * pulse(p));
    const double x = left + i * (barWidth + gap);
    const double r = barWidth / 2;
    setSource(cr, colours[i]);
    // A bar with round ends, centred on the middle line.
    cr->begin_new_sub_path();
    cr->arc(x + r, cy - h / 2 + r, r, pi, 2 * pi);
    cr->arc(x + r, cy + h / 2 - r, r, 0, pi);
    cr->close_path();
    cr->fill();
  }
}

}  // namespace nightdial
