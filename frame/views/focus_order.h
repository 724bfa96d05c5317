#pragma once

#include <gdk/gdk.h>

#include <vector>

namespace Gtk {
class Widget;
}

namespace nightdial {

/// Whether the key is Tab (forward) or Shift+Tab (backwards) without Ctrl or
/// Alt, the keys a screen with its own focus order handles itself.
bool isTabKey(const GdkEventKey* event, bool& backwards);

/// The control of `order` that Tab (or Shift+Tab) moves the focus to from
/// `focus`, skipping the ones not shown or not sensitive, wrapping at the
/// ends; from outside the order, the first (or last). Null when none can
/// take the focus.
Gtk::Widget* nextInFocusOrder(Gtk::Widget* focus, const std::vector<Gtk::Widget*>& order, bool backwards);

}  // namespace nightdial
