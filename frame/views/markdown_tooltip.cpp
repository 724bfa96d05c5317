#include "frame/views/markdown_tooltip.h"

#include <gdkmm/display.h>
#include <gdkmm/monitor.h>
#include <gtkmm/box.h>
#include <gtkmm/gesturemultipress.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <algorithm>

#include "frame/views/link_label.h"
#include "frame/views/markdown_markup.h"
#include "frame/views/theme/style_classes.h"
#include "frame/views/widget_style.h"
#include "frame/views/word_wrap.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/url_launcher.h"

namespace nightdial {

namespace {

constexpr int maxPanelWidth = 350;
// The panel's inner space, as the theme's tooltip rule sets it.
constexpr int innerSpace = 10;
constexpr int gapToChild = 2;

// The tooltip shown now; showing another hides it, as only one explanation
// makes sense at a time.
MarkdownTooltip* shownTooltip = nullptr;

}  // namespace

/// A wrapping label that never asks for more than the panel's text width,
/// so that short texts keep their own width and long ones wrap at 350.
class TooltipLabel final : public Gtk::Label {
 public:
  TooltipLabel() {
    set_line_wrap(true);
    set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    set_xalign(0);
    set_yalign(0);
    set_max_width_chars(1000);
  }

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    Gtk::Label::get_preferred_width_vfunc(minimum, natural);
    constexpr int limit = maxPanelWidth - 2 * innerSpace;
    minimum = std::min(minimum, limit);
    natural = std::min(natural, limit);
  }
};

MarkdownTooltip::MarkdownTooltip(Gtk::Widget& child, std::string message) {
  set_name("markdown-tooltip");
  // A window of its own, so that crossing into the child's windows is seen
  // as a move inside the tooltip's area rather than as leaving it.
  set_visible_window(true);
  set_above_child(false);
  add_events(Gdk::ENTER_NOTIFY_MASK | Gdk::LEAVE_NOTIFY_MASK | Gdk::POINTER_MOTION_MASK | Gdk::BUTTON_PRESS_MASK);
  add(child);
  child.show();

  signal_enter_notify_event().connect(sigc::mem_fun(*this, &MarkdownTooltip::onEnter), false);
  signal_leave_notify_event().connect(sigc::mem_fun(*this, &MarkdownTooltip::onLeave), false);
  signal_motion_notify_event().connect(sigc::mem_fun(*this, &MarkdownTooltip::onMotion), false);
  // A press anywhere inside, seen on its way down to the widget it is for
  // (a button inside keeps its presses from its parents). The gesture only
  // listens; it never claims the press.
  _press = Gtk::GestureMultiPress::create(*this);
  _press->set_button(0);
  _press->set_propagation_phase(Gtk::PHASE_CAPTURE);
  _press->signal_pressed().connect([this](int, double, double) { onChildPress(); });
  // Keys reach the focused control through its window, which is where they
  // are watched.
  signal_hierarchy_changed().connect([this](Gtk::Widget*) {
    _windowKeys.disconnect();
    if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel())) {
      _windowKeys = window->signal_key_press_event().connect(sigc::mem_fun(*this, &MarkdownTooltip::onWindowKey),
                                                             false);
    }
  });
  signal_unmap().connect([this] {
    hideTooltip();
    _hovering = false;
    _waitingForRest = false;
  });

  setMessage(std::move(message));
}

MarkdownTooltip::~MarkdownTooltip() {
  if (shownTooltip == this) shownTooltip = nullptr;
  _windowKeys.disconnect();
  _restTimer.cancel();
  _graceTimer.cancel();
  _limitTimer.cancel();
}

void MarkdownTooltip::setMessage(std::string message) {
  _message = std::move(message);
  _holdsLink = hasMarkdownLink(_message);
  updateAccessibleText();
  if (tooltipShown()) {
    refreshPopup();
    placePopup();
  }
}

std::string MarkdownTooltip::shownMarkdown() const { return wordWrap(_message.empty() ? comingSoon : _message); }

bool MarkdownTooltip::tooltipShown() const { return _popup && _popup->get_visible(); }

Gtk::Label* MarkdownTooltip::popupLabel() const { return _label; }

void MarkdownTooltip::updateAccessibleText() {
  auto* child = get_child();
  if (child == nullptr) return;
  const auto plain = markdownPlainText(shownMarkdown());
  // The text goes to the accessible description, and to GTK's tooltip text
  // with GTK's own tooltip switched off, so that it is not shown twice.
  child->set_tooltip_text(plain);
  child->set_has_tooltip(false);
  child->get_accessible()->set_description(plain);
}

bool MarkdownTooltip::onEnter(GdkEventCrossing* event) {
  // Coming back from one of the child's own windows is not a new visit.
  if (event->detail == GDK_NOTIFY_INFERIOR && _hovering) return false;
  _hovering = true;
  // Back from the popup, or back within the grace: the shown text stays.
  _graceTimer.cancel();
  _waitingForRest = !tooltipShown() && !_suppressed;
  if (_waitingForRest) armRestTimer();
  return false;
}

bool MarkdownTooltip::onLeave(GdkEventCrossing* event) {
  // Moving onto one of the child's own windows stays inside.
  if (event->detail == GDK_NOTIFY_INFERIOR) return false;
  _hovering = false;
  _waitingForRest = false;
  _restTimer.cancel();
  // A grab that starts under a still pointer (a press, a menu opening) is
  // no leave of the user's: a click's put-off holds until the pointer
  // really goes.
  if (event->mode == GDK_CROSSING_NORMAL || event->mode == GDK_CROSSING_UNGRAB ||
      event->mode == GDK_CROSSING_GTK_UNGRAB) {
    _suppressed = false;
  }
  if (tooltipShown()) startGrace();
  return false;
}

bool MarkdownTooltip::onMotion(GdkEventMotion*) {
  if (!_hovering) {
    // The enter was missed (the pointer was already here when the widget
    // appeared): this is the first sign of the pointer.
    _hovering = true;
    _graceTimer.cancel();
    _waitingForRest = !tooltipShown() && !_suppressed;
  }
  // The pointer has to rest, so every move starts the wait again.
  if (_waitingForRest) armRestTimer();
  return false;
}

void MarkdownTooltip::onChildPress() {
  // Pressing the child means the user knows what it does: no text now, and
  // none while the pointer stays.
  _suppressed = true;
  _waitingForRest = false;
  hideTooltip();
}

bool MarkdownTooltip::onWindowKey(GdkEventKey*) {
  // A key pressed while the text shows, or while the pointer rests on the
  // child, puts it off like a click: the user is at work, not reading.
  if (tooltipShown() || _hovering) {
    if (_hovering) _suppressed = true;
    _waitingForRest = false;
    hideTooltip();
  }
  return false;
}

void MarkdownTooltip::armRestTimer() {
  _restTimer = timers().oneShot(waitDuration, [this] {
    _waitingForRest = false;
    showTooltip();
  });
}

void MarkdownTooltip::startGrace() {
  _graceTimer = timers().oneShot(leaveGrace, [this] {
    if (!_hovering && !_onPopup) hideTooltip();
  });
}

void MarkdownTooltip::onLimit() {
  // The reader on the popup keeps it; elsewhere its time is up, and it
  // does not come back while the pointer keeps resting.
  if (_onPopup) return;
  if (_hovering) _suppressed = true;
  hideTooltip();
}

void MarkdownTooltip::showTooltip() {
  _restTimer.cancel();
  auto* child = get_child();
  if (!get_mapped() || child == nullptr || !child->get_mapped()) return;
  if (shownTooltip && shownTooltip != this) shownTooltip->hideTooltip();
  buildPopup();
  refreshPopup();
  placePopup();
  _popup->show();
  shownTooltip = this;
  _graceTimer.cancel();
  _limitTimer = timers().oneShot(showDuration, [this] { onLimit(); });
}

void MarkdownTooltip::hideTooltip() {
  _restTimer.cancel();
  _graceTimer.cancel();
  _limitTimer.cancel();
  _onPopup = false;
  if (_popup) _popup->hide();
  if (shownTooltip == this) shownTooltip = nullptr;
}

void MarkdownTooltip::buildPopup() {
  if (_popup) return;
  _popup = std::make_unique<Gtk::Window>(Gtk::WINDOW_POPUP);
  auto& popup = *_popup;
  popup.set_name("markdown-tooltip-popup");
  popup.set_type_hint(Gdk::WINDOW_TYPE_HINT_TOOLTIP);
  popup.set_resizable(false);
  popup.add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::ENTER_NOTIFY_MASK |
                   Gdk::LEAVE_NOTIFY_MASK);

  auto screen = popup.get_screen();
  const bool composited = screen->is_composited() && screen->get_rgba_visual();
  if (composited) {
    // Transparent around the rounded panel, with room for its shadow.
    gtk_widget_set_visual(GTK_WIDGET(popup.gobj()), screen->get_rgba_visual()->gobj());
    popup.set_app_paintable(true);
  }
  popup.get_style_context()->add_class(styleClass::tooltipWindow);

  auto* panel = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  panel->set_name("markdown-tooltip-panel");
  panel->get_style_context()->add_class(styleClass::tooltipPanel);
  _panel = panel;
  _label = Gtk::make_managed<TooltipLabel>();
  _label->set_name("markdown-tooltip-text");
  panel->pack_start(*_label, Gtk::PACK_SHRINK);
  popup.add(*panel);
  panel->show_all();

  _label->signal_activate_link().connect(sigc::mem_fun(*this, &MarkdownTooltip::onLinkActivated), false);
  popup.signal_button_release_event().connect(sigc::mem_fun(*this, &MarkdownTooltip::onPopupRelease), false);
  // While the pointer is on the popup (reading, or on the way to a link) it
  // stays; it goes a short grace after the pointer has left it, unless the
  // pointer is back on the child.
  popup.signal_enter_notify_event().connect(
      [this](GdkEventCrossing* event) {
        if (event->detail != GDK_NOTIFY_INFERIOR) {
          _onPopup = true;
          _graceTimer.cancel();
        }
        return false;
      },
      false);
  popup.signal_leave_notify_event().connect(
      [this](GdkEventCrossing* event) {
        if (event->detail != GDK_NOTIFY_INFERIOR && tooltipShown()) {
          _onPopup = false;
          startGrace();
        }
        return false;
      },
      false);
}

void MarkdownTooltip::refreshPopup() {
  // Colours follow the theme each time the popup shows.
  auto* child = get_child();
  Gtk::Widget& styled = child ? *child : static_cast<Gtk::Widget&>(*this);
  const auto primary = themePrimaryColour(styled);
  const auto rendered = markdownToMarkup(shownMarkdown(), markupColour(primary));
  _links = rendered.links;
  setLinkMarkup(*_label, rendered.markup);
  const bool composited = _popup->get_screen()->is_composited() && _popup->get_visual() &&
                          _popup->get_visual() == _popup->get_screen()->get_rgba_visual();
  // The theme's tooltip rules draw the panel: rounded with a shadow in a
  // see-through window, else square with a thin outline.
  auto popupStyle = _popup->get_style_context();
  popupStyle->remove_class(composited ? styleClass::solid : styleClass::composited);
  popupStyle->add_class(composited ? styleClass::composited : styleClass::solid);
  _popup->resize(1, 1);  // shrink to the new text
}

void MarkdownTooltip::placePopup() {
  auto* top = get_toplevel();
  auto topWindow = top ? top->get_window() : Glib::RefPtr<Gdk::Window>();
  if (!topWindow) return;
  if (auto* window = dynamic_cast<Gtk::Window*>(top)) _popup->set_transient_for(*window);

  int originX = 0;
  int originY = 0;
  topWindow->get_origin(originX, originY);
  int childX = 0;
  int childY = 0;
  translate_coordinates(*top, 0, 0, childX, childY);
  childX += originX;
  childY += originY;
  const int childWidth = get_allocated_width();
  const int childHeight = get_allocated_height();

  Gtk::Requisition minimum;
  Gtk::Requisition natural;
  _popup->get_preferred_size(minimum, natural);
  const int width = natural.width;
  const int height = natural.height;

  Gdk::Rectangle area;
  auto monitor = get_display()->get_monitor_at_window(topWindow);
  if (monitor) {
    monitor->get_workarea(area);
  } else {
    area = Gdk::Rectangle(0, 0, get_screen()->get_width(), get_screen()->get_height());
  }

  const int left = area.get_x();
  const int areaTop = area.get_y();
  const int right = area.get_x() + area.get_width();
  const int bottom = area.get_y() + area.get_height();
  int x = 0;
  int y = 0;
  if (_placement == Placement::right) {
    // Beside the child, level with its middle: the rail's next item stays
    // free.
    x = childX + childWidth + gapToChild;
    if (x + width > right) x = childX - width - gapToChild;  // no room: on its left
    y = childY + childHeight / 2 - height / 2;
  } else {
    x = childX + childWidth / 2 - width / 2;
    const int below = childY + childHeight + gapToChild;
    const int above = childY - height - gapToChild;
    if (_placement == Placement::below) {
      y = below + height <= bottom ? below : above;
    } else {
      y = above >= areaTop ? above : below;
    }
  }
  x = std::clamp(x, left, std::max(left, right - width));
  y = std::clamp(y, areaTop, std::max(areaTop, bottom - height));
  _popup->move(x, y);
}

bool MarkdownTooltip::onPopupRelease(GdkEventButton* event) {
  if (event->button != 1) return false;
  // With a link in the text, taps belong to the link; the popup stays.
  if (_holdsLink) return false;
  hideTooltip();
  return true;
}

bool MarkdownTooltip::onLinkActivated(const Glib::ustring& uri) {
  if (!services().urlLauncher->launch(uri.raw())) debugLog("MarkdownTooltip", "could not open " + uri.raw());
  // Handled here: GTK's own handler would open the address a second way.
  return true;
}

}  // namespace nightdial
