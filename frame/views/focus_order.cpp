/*
 * Decides which keys move the focus and which widget gets it next. isTabKey reports the direction
 * through its reference, and nextInFocusOrder takes such a direction, drops the widgets that
 * cannot take focus and steps through the rest. Neither keeps state or moves the focus itself; the
 * caller does that with the returned widget.
 */
#include "frame/views/focus_order.h"

#include <gtkmm/widget.h>

#include <algorithm>

namespace nightdial {

bool isTabKey(const GdkEventKey* event, bool& backwards) {
  if (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) return false;
  if (event->keyval != GDK_KEY_Tab && event->keyval != GDK_KEY_ISO_Left_Tab && event->keyval != GDK_KEY_KP_Tab)
    return false;
  backwards = event->keyval == GDK_KEY_ISO_Left_Tab || (event->state & GDK_SHIFT_MASK);
  return true;
}

Gtk::Widget* nextInFocusOrder(Gtk::Widget* focus, const std::vector<Gtk::Widget*>& order, bool backwards) {
  std::vector<Gtk::Widget*> open = order;
  open.erase(std::remove_if(open.begin(), open.end(),
                            [](Gtk::Widget* w) { return !w || !w->get_mapped() || !w->get_sensitive(); }),
             open.end());
  if (open.empty()) return nullptr;
  // The focus may sit inside a control of the order (an entry's part).
  int index = -1;
  for (std::size_t i = 0; i < open.size(); ++i) {
    if (focus && (focus == open[i] || focus->is_ancestor(*open[i]))) index = static_cast<int>(i);
  }
  const int count = static_cast<int>(open.size());
  // Stepping back adds count - 1 instead of subtracting 1, so the operand of % never goes
  // negative: with 4 open widgets, index 0 gives (0 + 3) % 4 = 3.
  const int next = index < 0 ? (backwards ? count - 1 : 0) : (index + (backwards ? count - 1 : 1)) % count;
  return open[static_cast<std::size_t>(next)];
}

}  // namespace nightdial
