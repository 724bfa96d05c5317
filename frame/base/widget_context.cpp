#include "frame/base/widget_context.h"

#include <gtkmm/widget.h>
#include <gtkmm/window.h>

namespace nightdial {

struct WidgetContext::State {
  Gtk::Widget* widget = nullptr;

  explicit State(Gtk::Widget& w) : widget(&w) { w.add_destroy_notify_callback(this, &State::widgetGone); }
  ~State() {
    if (widget) widget->remove_destroy_notify_callback(this);
  }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // Called by the widget's C++ wrapper as it is destroyed.
  static void* widgetGone(void* data) {
    static_cast<State*>(data)->widget = nullptr;
    return nullptr;
  }
};

WidgetContext::WidgetContext(Gtk::Widget& widget) : _state(std::make_shared<State>(widget)) {}

Gtk::Widget* WidgetContext::widget() const { return _state ? _state->widget : nullptr; }

bool WidgetContext::shown() const { return window() != nullptr; }

Gtk::Window* WidgetContext::window() const {
  auto* w = widget();
  if (w == nullptr || w->gobj() == nullptr) return nullptr;
  GtkWidget* top = gtk_widget_get_toplevel(w->gobj());
  if (top == nullptr || !gtk_widget_is_toplevel(top) || !GTK_IS_WINDOW(top)) return nullptr;
  return Glib::wrap(GTK_WINDOW(top));
}

}  // namespace nightdial
