/*
 * Draws a filled circle in the text colour of its current style state, centred in whatever space
 * it is given.
 */
#include "frame/views/status_bar/status_dot.h"

#include <cmath>

namespace nightdial {

StatusDot::StatusDot(int size) : _size(size) {
  set_size_request(size, size);
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
}

bool StatusDot::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const auto colour = get_style_context()->get_color(get_style_context()->get_state());
  const double w = get_allocated_width();
  const double h = get_allocated_height();
  cr->set_source_rgba(colour.get_red(), colour.get_green(), colour.get_blue(), colour.get_alpha());
  // The radius comes from the requested size, not the allocation: size 7 gives 3.5 even in a
  // larger area.
  cr->arc(w / 2, h / 2, _size / 2.0, 0, 2 * M_PI);
  cr->fill();
  return true;
}

}  // namespace nightdial
