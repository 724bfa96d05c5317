#include "frame/views/msg_box.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <cmath>

#include "frame/views/theme/style_classes.h"

namespace nightdial {
namespace {

class MsgBox final : public Gtk::Box {
 public:
  MsgBox(const WidgetContext& context, const std::string& text) : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
    set_name("msg-box");
    set_hexpand(true);
    get_style_context()->add_class(styleClass::msgBox);
    _label.set_text(text);
    _label.set_line_wrap(true);
    _label.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    _label.set_xalign(0);
    _label.set_halign(Gtk::ALIGN_FILL);
    _label.set_justify(Gtk::JUSTIFY_LEFT);
    // A wrapping label's smallest width would otherwise be one character,
    // and its height at that width becomes the window's smallest height.
    _label.set_width_chars(16);
    pack_start(_label, Gtk::PACK_SHRINK);
    _label.show();

    // Until the box is placed, the margins follow the window of the screen
    // that built it, so that its first size is already right.
    if (auto* window = context.window()) follow(*window);
    signal_hierarchy_changed().connect([this](Gtk::Widget*) {
      auto* top = get_toplevel();
      if (auto* window = dynamic_cast<Gtk::Window*>(top); window && window->get_is_toplevel()) follow(*window);
    });
  }

  ~MsgBox() override { _windowResized.disconnect(); }

 private:
  void follow(Gtk::Window& window) {
    if (&window == _window) return;
    _windowResized.disconnect();
    _window = &window;
    updateMargins(window.get_allocated_width());
    _windowResized = window.signal_size_allocate().connect(
        [this](Gtk::Allocation& allocation) { updateMargins(allocation.get_width()); });
  }

  void updateMargins(int windowWidth) {
    const int margin = static_cast<int>(std::lround(windowWidth * 0.01));
    // Setting the same margins again would queue a resize inside the
    // window's own allocation and loop.
    if (margin == get_margin_start() && margin == get_margin_end()) return;
    set_margin_start(margin);
    set_margin_end(margin);
  }

  Gtk::Label _label;
  Gtk::Window* _window = nullptr;
  sigc::connection _windowResized;
};

}  // namespace

Gtk::Widget* buildMsgBox(const WidgetContext& context, const std::string& text) {
  return Gtk::make_managed<MsgBox>(context, text);
}

}  // namespace nightdial
