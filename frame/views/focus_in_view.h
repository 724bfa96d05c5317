#pragma once

namespace Gtk {
class ScrolledWindow;
class Widget;
}  // namespace Gtk

namespace nightdial {

/// Keeps the control that takes the keyboard focus inside `scroller` wholly
/// in view, its focus ring included. GTK scrolls a view only by what its
/// containers are told (their focus adjustments), and then by the row that
/// holds the focus rather than by the control itself, so a drop-down at the
/// bottom of a list could stay half under the edge. Runs whenever the focus
/// moves inside `scroller`, after GTK's own scrolling; the row or list
/// around the control comes into view with it where it fits.
void keepFocusInView(Gtk::ScrolledWindow& scroller);

/// Scrolls `scroller` just enough to show `widget` (inside it) whole, with
/// room for its focus ring. Nothing when `widget` has no place yet.
void scrollIntoView(Gtk::ScrolledWindow& scroller, Gtk::Widget& widget);

}  // namespace nightdial
