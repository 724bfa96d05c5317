#pragma once

#include <memory>

namespace Gtk {
class Widget;
class Window;
}  // namespace Gtk

namespace nightdial {

/// A weak hold on the widget of the screen that asks for a message or a
/// dialog. It notices when the widget is destroyed, so that a result that
/// arrives later can see that its screen has gone instead of touching freed
/// memory. Cheap to copy; every copy sees the same widget.
class WidgetContext {
 public:
  /// A context that is never shown.
  WidgetContext() = default;
  /// Watches `widget` (implicit, so a widget can be passed where a context
  /// is asked for).
  WidgetContext(Gtk::Widget& widget);  // NOLINT(google-explicit-constructor)

  /// The widget while it exists, else null.
  Gtk::Widget* widget() const;
  /// Whether the widget still exists and sits in a toplevel window: the
  /// screen it belongs to is still shown.
  bool shown() const;
  /// The toplevel window of a shown widget, else null.
  Gtk::Window* window() const;

 private:
  struct State;
  std::shared_ptr<State> _state;
};

}  // namespace nightdial
