#include "platform/gtk/navigator.h"

#include <gtkmm/window.h>

namespace nightdial {

namespace {

// The navigator is found from any widget inside it through this key on the
// stack widget, so that a page can pop itself without being handed the
// navigator.
const char* const navigatorKey = "nightdial-navigator";

}  // namespace

Navigator::Navigator() {
  _stack.set_transition_type(Gtk::STACK_TRANSITION_TYPE_NONE);
  _stack.set_hhomogeneous(false);
  _stack.set_vhomogeneous(false);
  g_object_set_data(G_OBJECT(_stack.gobj()), navigatorKey, this);
  _stack.show();
}

Navigator::~Navigator() {
  _pendingFocus.disconnect();
  g_object_set_data(G_OBJECT(_stack.gobj()), navigatorKey, nullptr);
  _closing = true;
  while (!_pages.empty()) {
    Entry entry = std::move(_pages.back());
    _pages.pop_back();
    remove(entry, PageRemoval::closing);
  }
}

Navigator* Navigator::of(Gtk::Widget& widget) {
  for (GtkWidget* w = widget.gobj(); w; w = gtk_widget_get_parent(w)) {
    if (auto* navigator = static_cast<Navigator*>(g_object_get_data(G_OBJECT(w), navigatorKey))) return navigator;
  }
  return nullptr;
}

void Navigator::push(std::unique_ptr<Page> page, OnPopped onPopped) {
  if (!page || _closing) return;
  rememberFocus();
  add({std::move(page), std::move(onPopped)});
}

bool Navigator::pop() {
  if (!canPop() || _closing) return false;
  Entry entry = std::move(_pages.back());
  _pages.pop_back();
  // Show the page below before the popped one goes, so that the stack never
  // switches to an arbitrary child in between.
  _stack.set_visible_child(_pages.back().page->widget());
  remove(entry, PageRemoval::popped);
  showTop();
  if (entry.onPopped) entry.onPopped();
  return true;
}

void Navigator::pushReplacement(std::unique_ptr<Page> page, OnPopped onPopped) {
  if (!page || _closing) return;
  if (_pages.empty()) {
    add({std::move(page), std::move(onPopped)});
    return;
  }
  Entry old = std::move(_pages.back());
  _pages.pop_back();
  Entry entry{std::move(page), std::move(onPopped)};
  Gtk::Widget& widget = entry.page->widget();
  widget.show();
  _stack.add(widget);
  _stack.set_visible_child(widget);
  _pages.push_back(std::move(entry));
  remove(old, PageRemoval::replaced);
  showTop();
}

void Navigator::replaceAll(std::unique_ptr<Page> page) {
  if (!page || _closing) return;
  std::vector<Entry> old;
  old.swap(_pages);
  Entry entry{std::move(page), {}};
  Gtk::Widget& widget = entry.page->widget();
  widget.show();
  _stack.add(widget);
  _stack.set_visible_child(widget);
  _pages.push_back(std::move(entry));
  while (!old.empty()) {
    Entry gone = std::move(old.back());
    old.pop_back();
    remove(gone, PageRemoval::replaced);
  }
  showTop();
}

void Navigator::add(Entry entry) {
  Gtk::Widget& widget = entry.page->widget();
  widget.show();
  _stack.add(widget);
  _stack.set_visible_child(widget);
  _pages.push_back(std::move(entry));
  showTop();
}

void Navigator::showTop() {
  if (_pages.empty()) return;
  Entry& entry = _pages.back();
  Page* page = entry.page.get();
  Gtk::Widget& widget = page->widget();
  _stack.set_visible_child(widget);
  focusTop();
  page->onShown();
}

void Navigator::focusTop() {
  _pendingFocus.disconnect();
  if (_pages.empty()) return;
  Entry& entry = _pages.back();
  Gtk::Widget& widget = entry.page->widget();
  // Keys go to the focused widget: without the focus inside the top page a
  // key such as Escape would never reach it. A page shown again gets back
  // the control that had the focus when it was covered.
  GtkWidget* last = entry.lastFocus.get();
  if (last && gtk_widget_is_ancestor(last, widget.gobj()) && gtk_widget_get_mapped(last) &&
      gtk_widget_get_can_focus(last) && gtk_widget_is_sensitive(last)) {
    gtk_widget_grab_focus(last);
    return;
  }
  if (widget.get_can_focus()) {
    widget.grab_focus();
    return;
  }
  // GTK moves the focus only between realized widgets: a page pushed before
  // its window is on screen gets its first control once it is mapped.
  if (!widget.get_mapped()) {
    _pendingFocus = widget.signal_map().connect(
        [this, &widget] {
          _pendingFocus.disconnect();
          if (top() && &top()->widget() == &widget) focusTop();
        },
        true);
    return;
  }
  if (widget.child_focus(Gtk::DIR_TAB_FORWARD)) return;
  // A page of pictures and text only takes the focus itself. A page that
  // holds controls never does: a focusable container keeps Tab for itself,
  // and the keyboard could never reach the controls inside.
  if (!holdsControl(widget)) {
    widget.set_can_focus(true);
    widget.grab_focus();
  }
}

bool Navigator::holdsControl(Gtk::Widget& widget) {
  bool found = false;
  auto* container = dynamic_cast<Gtk::Container*>(&widget);
  if (!container) return false;
  container->forall([&found](Gtk::Widget& child) {
    if (found || !child.get_visible()) return;
    found = child.get_can_focus() || holdsControl(child);
  });
  return found;
}

void Navigator::rememberFocus() {
  if (_pages.empty()) return;
  Entry& entry = _pages.back();
  auto* window = dynamic_cast<Gtk::Window*>(_stack.get_toplevel());
  Gtk::Widget* focus = window ? window->get_focus() : nullptr;
  entry.lastFocus.reset();
  if (focus && focus->is_ancestor(entry.page->widget())) {
    // A reference of its own: the control may leave the page while it is
    // covered (a rebuilt bar), and is then simply not found in it again.
    entry.lastFocus.reset(GTK_WIDGET(g_object_ref(focus->gobj())));
  }
}

void Navigator::remove(Entry& entry, PageRemoval reason) {
  // The page is told while its widget is still in place, then its widget
  // leaves the stack and the page is destroyed.
  entry.page->onRemoved(reason);
  _stack.remove(entry.page->widget());
  entry.page.reset();
}

}  // namespace nightdial
