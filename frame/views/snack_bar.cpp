#include "frame/views/snack_bar.h"

#include <atk/atk.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/revealer.h>

#include <algorithm>
#include <cmath>

#include "frame/views/theme/theme_css.h"
#include "frame/views/widget_style.h"
#include "platform/log.h"
#include "platform/timer.h"

namespace nightdial {
namespace {

// The message area: one per overlay, created on first use and kept, so that
// a new message simply replaces the text and restarts the timer.
class SnackBarArea final : public Gtk::Revealer {
 public:
  SnackBarArea() {
    set_name("snack-bar");
    set_valign(Gtk::ALIGN_END);
    set_halign(Gtk::ALIGN_FILL);
    set_transition_type(Gtk::REVEALER_TRANSITION_TYPE_SLIDE_UP);
    set_transition_duration(150);
    set_reveal_child(false);

    // The theme's snack-bar rule gives the panel its text colour and size,
    // corners, elevation and, when it floats, its distance from the edges.
    _panel.get_style_context()->add_class(snackBarClass);
    _label.set_line_wrap(true);
    _label.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    _label.set_xalign(0);
    _label.set_hexpand(true);
    _label.set_selectable(false);
    _label.set_use_markup(false);
    _panel.pack_start(_label, Gtk::PACK_EXPAND_WIDGET);
    _action.set_relief(Gtk::RELIEF_NONE);
    _action.set_valign(Gtk::ALIGN_CENTER);
    _action.set_name("snack-bar-action");
    _action.signal_clicked().connect([this] { dismiss(); });
    _panel.pack_end(_action, Gtk::PACK_SHRINK);
    add(_panel);
    _panel.show_all();
    _action.hide();
    // Screen readers announce the area as a notification.
    atk_object_set_role(gtk_widget_get_accessible(GTK_WIDGET(_panel.gobj())), ATK_ROLE_NOTIFICATION);
  }

  void showMessage(const std::string& message, const SnackBarLook& look, std::chrono::milliseconds duration) {
    _label.set_text(message);
    _panel.get_accessible()->set_name(message);
    // The caller's colours take the place of the theme's, as a message's
    // own colours do; everything not given stays the theme's.
    std::string panel = "background-color: " + cssColour(look.background) + ";";
    if (look.border && look.borderWidth > 0)
      panel += " border: " + std::to_string(look.borderWidth) + "px solid " + cssColour(*look.border) + ";";
    if (look.cornerRadius >= 0) panel += " border-radius: " + std::to_string(look.cornerRadius) + "px;";
    setWidgetCss(_panel, panel);
    std::string text;
    if (look.text) text += "color: " + cssColour(*look.text) + ";";
    if (look.weight > 0) text += " font-weight: " + std::to_string(look.weight) + ";";
    setWidgetCss(_label, text);
    if (look.action) {
      _action.set_label(*look.action);
      _action.get_accessible()->set_name(*look.action);
      setWidgetCss(_action, look.actionColour ? "color: " + cssColour(*look.actionColour) + ";" : std::string());
      if (auto* label = dynamic_cast<Gtk::Label*>(_action.get_child()))
        setWidgetCss(*label, look.actionColour ? "color: " + cssColour(*look.actionColour) + ";" : std::string());
      _action.show();
    } else {
      _action.hide();
    }
    show();
    set_reveal_child(true);
    _hide = timers().oneShot(duration, [this] { set_reveal_child(false); });
  }

  void dismiss() {
    _hide.cancel();
    set_reveal_child(false);
  }

  Gtk::Button& action() { return _action; }

  std::string text() const { return get_reveal_child() ? _label.get_text().raw() : std::string(); }

 private:
  Gtk::Box _panel;
  Gtk::Label _label;
  Gtk::Button _action;
  TimerHandle _hide;
};

Gtk::Overlay* nearestOverlay(Gtk::Widget& widget) {
  for (Gtk::Widget* w = &widget; w != nullptr; w = w->get_parent()) {
    if (auto* overlay = dynamic_cast<Gtk::Overlay*>(w)) return overlay;
  }
  return nullptr;
}

SnackBarArea* findArea(Gtk::Overlay& overlay) {
  for (auto* child : overlay.get_children()) {
    if (auto* area = dynamic_cast<SnackBarArea*>(child)) return area;
  }
  return nullptr;
}

}  // namespace

void showSnackBar(const WidgetContext& context, const std::string& message, const Gdk::RGBA& background,
                  std::chrono::milliseconds duration) {
  SnackBarLook look;
  look.background = background;
  showSnackBar(context, message, look, duration);
}

void hideSnackBar(const WidgetContext& context) {
  if (!context.shown()) return;
  auto* overlay = nearestOverlay(*context.widget());
  auto* area = overlay ? findArea(*overlay) : nullptr;
  if (area) area->dismiss();
}

void showSnackBar(const WidgetContext& context, const std::string& message, const SnackBarLook& look,
                  std::chrono::milliseconds duration) {
  if (!context.shown()) return;
  auto* overlay = nearestOverlay(*context.widget());
  if (overlay == nullptr) {
    debugLog("showSnackBar", "no message area around the screen");
    return;
  }
  auto* area = findArea(*overlay);
  if (area == nullptr) {
    area = Gtk::make_managed<SnackBarArea>();
    overlay->add_overlay(*area);
    // The overlay would give the area a window as high as its text needs at
    // its narrowest, which for a wrapping message is far taller than the bar
    // at the overlay's width: that window, empty above the bar, would take
    // the clicks meant for the controls under it. The area's window is the
    // bar's own height at the overlay's width, at the bottom.
    overlay->signal_get_child_position().connect(
        [overlay, area](Gtk::Widget* child, Gdk::Rectangle& place) {
          if (child != area) return false;
          const int width = overlay->get_allocated_width();
          int minimum = 0;
          int natural = 0;
          area->get_preferred_height_for_width(width, minimum, natural);
          const int height = std::min(natural, overlay->get_allocated_height());
          place = Gdk::Rectangle(0, overlay->get_allocated_height() - height, width, height);
          return true;
        },
        false);
  }
  area->showMessage(message, look, duration);
}

Gtk::Revealer* snackBarArea(Gtk::Overlay& overlay) { return findArea(overlay); }

std::string shownSnackBarText(Gtk::Overlay& overlay) {
  auto* area = findArea(overlay);
  return area ? area->text() : std::string();
}

}  // namespace nightdial
