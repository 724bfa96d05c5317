#include "frame/views/snack_bar.h"

#include <atk/atk.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/revealer.h>

#include <algorithm>

#include "frame/views/theme/style_classes.h"
#include "frame/views/theme/theme_css.h"
#include "platform/log.h"
#include "platform/timer.h"

namespace nightdial {
namespace {

// The tones beside the standard one, which is the panel's own class.
constexpr SnackBarTone otherTones[] = {SnackBarTone::error, SnackBarTone::inverse, SnackBarTone::success,
                                       SnackBarTone::failure, SnackBarTone::login};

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

    // The theme's snack-bar rule gives the panel its colours, text size,
    // corners, elevation and, when it floats, its distance from the edges;
    // a tone's rule (snackBarToneClass) its own colours and border.
    _panel.get_style_context()->add_class(snackBarClass);
    _label.set_line_wrap(true);
    _label.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    _label.set_xalign(0);
    _label.set_hexpand(true);
    _label.set_selectable(false);
    // Messages are plain text, so characters such as < and & appear as written.
    _label.set_use_markup(false);
    _panel.pack_start(_label, Gtk::PACK_EXPAND_WIDGET);
    _action.set_relief(Gtk::RELIEF_NONE);
    _action.set_valign(Gtk::ALIGN_CENTER);
    _action.set_name("snack-bar-action");
    _action.signal_clicked().connect([this] { dismiss(); });
    _panel.pack_end(_action, Gtk::PACK_SHRINK);
    add(_panel);
    _panel.show_all();
    // Hidden after show_all, which would otherwise leave an empty button; showMessage shows it
    // when the look names an action.
    _action.hide();
    // Screen readers announce the area as a notification.
    atk_object_set_role(gtk_widget_get_accessible(GTK_WIDGET(_panel.gobj())), ATK_ROLE_NOTIFICATION);
  }

  void showMessage(const std::string& message, SnackBarTone tone, std::chrono::milliseconds duration,
                   const std::optional<std::string>& action) {
    _label.set_text(message);
    _panel.get_accessible()->set_name(message);
    // The tone is one style class beside the panel's own.
    auto style = _panel.get_style_context();
    for (auto other : otherTones) style->remove_class(snackBarToneClass(other));
    if (tone != SnackBarTone::standard) style->add_class(snackBarToneClass(tone));
    if (action) {
      _action.set_label(*action);
      _action.get_accessible()->set_name(*action);
      _action.show();
    } else {
      _action.hide();
    }
    show();
    set_reveal_child(true);
    _hide = timers().oneShot(duration, [this] { set_reveal_child(false); });
  }

  void dismiss() {
    // The pending timer is dropped, as the area is being hidden now.
    _hide.cancel();
    set_reveal_child(false);
  }

  Gtk::Button& action() { return _action; }

  // The label keeps its last text after hiding, so the reveal state decides; the answer turns
  // empty as soon as hiding begins, before the 150 ms slide ends.
  std::string text() const { return get_reveal_child() ? _label.get_text().raw() : std::string(); }

 private:
  Gtk::Box _panel;
  Gtk::Label _label;
  Gtk::Button _action;
  TimerHandle _hide;
};

// Starts with the widget itself, so an overlay passed in is its own answer; null when no ancestor
// is one.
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

const char* snackBarToneClass(SnackBarTone tone) {
  switch (tone) {
    case SnackBarTone::standard:
      return snackBarClass;
    case SnackBarTone::error:
      return styleClass::snackBarError;
    case SnackBarTone::inverse:
      return styleClass::snackBarInverse;
    case SnackBarTone::success:
      return styleClass::snackBarSuccess;
    case SnackBarTone::failure:
      return styleClass::snackBarFailure;
    case SnackBarTone::login:
      return styleClass::snackBarLogin;
  }
  return snackBarClass;
}

void hideSnackBar(const WidgetContext& context) {
  // Checked before the widget is dereferenced; a context no longer shown is ignored.
  if (!context.shown()) return;
  auto* overlay = nearestOverlay(*context.widget());
  auto* area = overlay ? findArea(*overlay) : nullptr;
  if (area) area->dismiss();
}

void showSnackBar(const WidgetContext& context, const std::string& message, SnackBarTone tone,
                  std::chrono::milliseconds duration, const std::optional<std::string>& action) {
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
  area->showMessage(message, tone, duration, action);
}

// Null until a first message has been shown in this overlay.
Gtk::Revealer* snackBarArea(Gtk::Overlay& overlay) { return findArea(overlay); }

std::string shownSnackBarText(Gtk::Overlay& overlay) {
  auto* area = findArea(overlay);
  return area ? area->text() : std::string();
}

}  // namespace nightdial
