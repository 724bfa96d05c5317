#include "frame/views/focus_in_view.h"

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/viewport.h>

#include <algorithm>

namespace nightdial {
namespace {

/// Room kept around the control for its focus ring.
constexpr int ringRoom = 4;

/// The widget that the adjustments scroll: the viewport's child, or the
/// scrollable child itself.
Gtk::Widget* scrolledContent(Gtk::ScrolledWindow& scroller) {
  Gtk::Widget* child = scroller.get_child();
  if (auto* viewport = dynamic_cast<Gtk::Viewport*>(child)) return viewport->get_child();
  return child;
}

/// The widget at the end of the focus chain that starts at `child`: the
/// one taking the focus (the window is told last, so it does not know yet).
Gtk::Widget* focusAtEnd(Gtk::Widget* child) {
  while (auto* container = dynamic_cast<Gtk::Container*>(child)) {
    Gtk::Widget* next = container->get_focus_child();
    if (!next) break;
    child = next;
  }
  return child;
}

void clampTo(const Glib::RefPtr<Gtk::Adjustment>& adjustment, int start, int length) {
  const double lower = std::max(adjustment->get_lower(), static_cast<double>(start - ringRoom));
  const double upper = std::min(adjustment->get_upper(), static_cast<double>(start + length + ringRoom));
  adjustment->clamp_page(lower, upper);
}

}  // namespace

void scrollIntoView(Gtk::ScrolledWindow& scroller, Gtk::Widget& widget) {
  Gtk::Widget* content = scrolledContent(scroller);
  if (!content || !widget.get_mapped() || widget.get_allocated_height() <= 1) return;
  int x = 0, y = 0;
  if (!widget.translate_coordinates(*content, 0, 0, x, y)) return;
  clampTo(scroller.get_vadjustment(), y, widget.get_allocated_height());
  clampTo(scroller.get_hadjustment(), x, widget.get_allocated_width());
}

/// The largest of `focus` and the widgets around it, up to the scrolled
/// content, that still fits the view: the control's row, or its whole list
/// when that fits, so that its label shows with it.
Gtk::Widget& withContext(Gtk::ScrolledWindow& scroller, Gtk::Widget& focus) {
  Gtk::Widget* content = scrolledContent(scroller);
  const double room = scroller.get_vadjustment()->get_page_size() - 2 * ringRoom;
  Gtk::Widget* shown = &focus;
  for (Gtk::Widget* around = focus.get_parent(); around && around != content; around = around->get_parent()) {
    if (around->get_allocated_height() > room) break;
    shown = around;
  }
  return *shown;
}

void keepFocusInView(Gtk::ScrolledWindow& scroller) {
  scroller.signal_set_focus_child().connect(
      [&scroller](Gtk::Widget* child) {
        Gtk::Widget* focus = focusAtEnd(child);
        if (!focus) return;
        scrollIntoView(scroller, withContext(scroller, *focus));
        // A row taller than the view: the control itself comes first.
        scrollIntoView(scroller, *focus);
      },
      true);
}

}  // namespace nightdial
