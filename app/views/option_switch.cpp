#include "app/views/option_switch.h"

#include <atkmm/object.h>
#include <gtkmm/window.h>

#include <string>

#include "app/services/clock_prefs.h"
#include "frame/views/markdown_tooltip.h"
#include "frame/views/theme/style_classes.h"

namespace nightdial {

OptionSwitch::OptionSwitch(ClockOption option)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      _option(option),
      _row(std::string(label(option)), std::string(description(option))) {
  _row.setControl(_switch);
  _switch.get_accessible()->set_name(std::string(label(option)));
  _switch.property_active().signal_changed().connect(sigc::mem_fun(*this, &OptionSwitch::_onToggled));
  pack_start(_row, Gtk::PACK_EXPAND_WIDGET);
  _row.show();
  _prefs = clockPrefs().listen([this] { _refresh(); });
  _refresh();
}

OptionSwitch::~OptionSwitch() {
  // The row is a member: it leaves the tooltip before the tooltip goes, so
  // that destroying the tooltip does not destroy the row with it.
  if (_tooltip) _tooltip->remove();
}

void OptionSwitch::_onToggled() {
  // A change made by the refresh below only mirrors the choices; only the
  // user's toggles are written back.
  if (_refreshing) return;
  // A greyed-out switch takes no input, but it can still be activated by
  // code; the last clock face stays on whatever asks.
  if (!_switch.get_active() && clockPrefs().isLastFace(_option)) {
    _refresh();
    return;
  }
  clockPrefs().set(_option, _switch.get_active());
}

void OptionSwitch::_refresh() {
  const ClockPrefs& prefs = clockPrefs();
  const bool last = prefs.isLastFace(_option);
  _refreshing = true;
  _switch.set_active(prefs[_option]);
  _switch.set_sensitive(!last);
  _refreshing = false;
  _wrap(last);
}

void OptionSwitch::_wrap(bool inTooltip) {
  if (inTooltip == static_cast<bool>(_tooltip)) return;
  auto accessible = _switch.get_accessible();
  if (inTooltip) {
    remove(_row);
    _tooltip = std::make_unique<MarkdownTooltip>(_row, keepAClockMessage);
    // A greyed-out switch takes no focus, so the row itself does: Tab still
    // stops here and the explanation shows while the row has the focus.
    _tooltip->set_can_focus(true);
    _tooltip->get_style_context()->add_class(styleClass::focusableRow);
    _tooltip->signal_focus_in_event().connect([this](GdkEventFocus*) {
      // Only for keyboard users: a window that has just opened gives its
      // first control the focus, and that must not pop up the text.
      auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
      if (window && window->get_focus_visible()) _tooltip->showTooltip();
      return false;
    });
    _tooltip->signal_focus_out_event().connect([this](GdkEventFocus*) {
      _tooltip->hideTooltip();
      return false;
    });
    const std::string explanation = _row.get_accessible()->get_description();
    auto rowAccessible = _tooltip->get_accessible();
    rowAccessible->set_name(std::string(label(_option)));
    rowAccessible->set_description(explanation);
    accessible->set_description(explanation);
    pack_start(*_tooltip, Gtk::PACK_EXPAND_WIDGET);
    _tooltip->show();
  } else {
    // Taking the row out of the tooltip leaves the tooltip's text on it.
    _tooltip->remove();
    remove(*_tooltip);
    _tooltip.reset();
    gtk_widget_set_tooltip_text(GTK_WIDGET(_row.gobj()), nullptr);
    _row.get_accessible()->set_description("");
    accessible->set_description(_row.subtitle().get_text());
    pack_start(_row, Gtk::PACK_EXPAND_WIDGET);
    _row.show();
  }
}

}  // namespace nightdial
