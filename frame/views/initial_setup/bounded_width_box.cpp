/*
 * Two boxes that step into GTK's width negotiation and leave the rest to Gtk::Box.
 * FractionWidthBox scales its children's request up by the fraction, then scales the width it is
 * given back down, both when asked for a height and when placing the children. The fraction is a
 * divisor, so it must be above zero.
 */
#include "frame/views/initial_setup/bounded_width_box.h"

#include <algorithm>
#include <cmath>

namespace nightdial {

MaxWidthBox::MaxWidthBox(Gtk::Orientation orientation, int spacing, int maxWidth)
    : Gtk::Box(orientation, spacing), _maxWidth(maxWidth) {}

void MaxWidthBox::get_preferred_width_vfunc(int& minimum, int& natural) const {
  Gtk::Box::get_preferred_width_vfunc(minimum, natural);
  // The children's minimum wins over the limit, since GTK needs natural to be at least minimum: a
  // limit of 400 with a minimum of 450 gives 450.
  natural = std::max(minimum, _maxWidth);
}

FractionWidthBox::FractionWidthBox(Gtk::Orientation orientation, int spacing, double fraction)
    : Gtk::Box(orientation, spacing), _fraction(fraction) {}

void FractionWidthBox::get_preferred_width_vfunc(int& minimum, int& natural) const {
  Gtk::Box::get_preferred_width_vfunc(minimum, natural);
  // Rounding up keeps the children's share from falling below their minimum: 100 at 0.75 asks for
  // 134, of which they get 101.
  minimum = static_cast<int>(std::ceil(minimum / _fraction));
  natural = static_cast<int>(std::ceil(natural / _fraction));
}

void FractionWidthBox::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
  Gtk::Box::get_preferred_height_for_width_vfunc(static_cast<int>(std::lround(width * _fraction)), minimum, natural);
}

void FractionWidthBox::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Allocation inner = allocation;
  // Must round as the height request does, or the children would be laid out at a width their
  // height was not measured for.
  const int width = static_cast<int>(std::lround(allocation.get_width() * _fraction));
  inner.set_x(allocation.get_x() + (allocation.get_width() - width) / 2);
  inner.set_width(width);
  Gtk::Box::on_size_allocate(inner);
}

}  // namespace nightdial
