/*
 * Answers GTK's size requests for one child and then places it. The height query and the
 * allocation both go through `childWidth`, so the height a wrapping child reports belongs to the
 * width it later gets. An absent or hidden child asks for no space.
 */
#include "app/views/centred_column.h"

#include <algorithm>

namespace nightdial {

CentredColumn::CentredColumn(int maxWidth) : _maxWidth(maxWidth) { set_has_window(false); }

Gtk::SizeRequestMode CentredColumn::get_request_mode_vfunc() const { return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH; }

void CentredColumn::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
  const Gtk::Widget* child = get_child();
  if (!child || !child->get_visible()) return;
  child->get_preferred_width(minimum, natural);
  natural = std::max(minimum, std::min(natural, _maxWidth));
}

int CentredColumn::childWidth(int available) const {
  const Gtk::Widget* child = get_child();
  int minimum = 0, natural = 0;
  if (child) child->get_preferred_width(minimum, natural);
  // The child's minimum wins over both limits. With a maximum of 600, an available 1000 gives 600
  // and 400 gives 400, but a minimum of 640 gives 640 in either case.
  return std::max(minimum, std::min(available, _maxWidth));
}

void CentredColumn::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
  minimum = natural = 0;
  const Gtk::Widget* child = get_child();
  if (!child || !child->get_visible()) return;
  child->get_preferred_height_for_width(childWidth(width), minimum, natural);
}

void CentredColumn::get_preferred_height_vfunc(int& minimum, int& natural) const {
  int widthMinimum = 0, widthNatural = 0;
  get_preferred_width_vfunc(widthMinimum, widthNatural);
  get_preferred_height_for_width_vfunc(widthNatural, minimum, natural);
}

void CentredColumn::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

void CentredColumn::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  Gtk::Widget* child = get_child();
  if (!child || !child->get_visible()) return;
  const int width = childWidth(allocation.get_width());
  // The margin stops at zero, so a child wider than the allocation starts at the left edge and
  // runs over on the right only.
  Gtk::Allocation inner(allocation.get_x() + std::max(0, (allocation.get_width() - width) / 2), allocation.get_y(),
                        width, allocation.get_height());
  child->size_allocate(inner);
}

}  // namespace nightdial
