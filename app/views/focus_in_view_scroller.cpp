#include "app/views/focus_in_view_scroller.h"

#include <gtkmm/viewport.h>
#include <gtkmm/window.h>

#include "frame/views/focus_in_view.h"

namespace nightdial {

FocusInViewScroller::FocusInViewScroller() { keepFocusInView(*this); }

void FocusInViewScroller::on_size_allocate(Gtk::Allocation& allocation) {
  // Before the new layout the old allocations and scroll position still
  // belong together, and so do the new ones after it.
  Gtk::Widget* focus = focusInside();
  const bool wasInView = focus && wholeInView(*focus);
  Gtk::ScrolledWindow::on_size_allocate(allocation);
  // The focus may change during layout, so the old pointer is compared before it is used again.
  if (wasInView && focus == focusInside() && !wholeInView(*focus)) scrollTo(*focus);
}

Gtk::Widget* FocusInViewScroller::content() {
  Gtk::Widget* child = get_child();
  // GTK wraps a child that cannot scroll itself in a viewport; positions are measured against the
  // widget within.
  if (auto* viewport = dynamic_cast<Gtk::Viewport*>(child)) return viewport->get_child();
  return child;
}

Gtk::Widget* FocusInViewScroller::focusInside() {
  auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
  Gtk::Widget* inner = content();
  if (!window || !inner) return nullptr;
  Gtk::Widget* focus = window->get_focus();
  if (!focus || !focus->get_mapped() || !(focus == inner || focus->is_ancestor(*inner))) return nullptr;
  return focus;
}

bool FocusInViewScroller::wholeInView(Gtk::Widget& focus) {
  Gtk::Widget* inner = content();
  int x = 0, y = 0;
  if (!inner || !focus.translate_coordinates(*inner, 0, 0, x, y)) return true;
  const auto inside = [](const Glib::RefPtr<Gtk::Adjustment>& adjustment, int start, int length) {
    // With value 100 and page size 400, a 40-pixel widget at 460 fits (500 <= 500), at 461 not.
    return start >= adjustment->get_value() && start + length <= adjustment->get_value() + adjustment->get_page_size();
  };
  return inside(get_vadjustment(), y, focus.get_allocated_height()) &&
         inside(get_hadjustment(), x, focus.get_allocated_width());
}

void FocusInViewScroller::scrollTo(Gtk::Widget& focus) { scrollIntoView(*this, focus); }

}  // namespace nightdial
