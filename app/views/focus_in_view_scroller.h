#pragma once

#include <gtkmm/scrolledwindow.h>

namespace nightdial {

/// A scrolled window that keeps its focused control in view: the control
/// that takes the focus, and the focused one when its own size changes.
/// GTK scrolls to a control only as the focus moves to it; a
/// window that grows and shrinks again (leaving full screen) clamps the
/// scroll position at the larger size and then leaves the focused control
/// below the visible part, where no one sees the focus ring. A control the
/// user has scrolled out of view stays where it is.
class FocusInViewScroller : public Gtk::ScrolledWindow {
 public:
  /// The control that takes the focus is scrolled whole into view as well.
  FocusInViewScroller();

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  /// The widget that the adjustments scroll (the viewport's child, or the
  /// scrollable child itself), in whose coordinates they count.
  Gtk::Widget* content();
  /// The window's focus widget when it lies inside the content.
  Gtk::Widget* focusInside();
  /// Whether `focus` lies wholly inside the visible part of the content.
  bool wholeInView(Gtk::Widget& focus);
  /// Scrolls just enough to show `focus` whole.
  void scrollTo(Gtk::Widget& focus);
};

}  // namespace nightdial
