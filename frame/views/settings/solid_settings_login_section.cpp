/*
 * Builds the section and keeps one bool in step with its switch. The constructor sets the switch
 * before connecting the handler, so later toggles alone run it.
 */
#include "frame/views/settings/solid_settings_login_section.h"

#include "frame/views/markdown_tooltip.h"

namespace nightdial {

SolidSettingsLoginSection::SolidSettingsLoginSection(bool showLoginPage)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), _value(showLoginPage) {
  _text.set_text(intro);
  _text.set_xalign(0);
  _text.set_line_wrap(true);
  // Keeps the label's natural width small, so long text wraps instead of widening the dialog.
  _text.set_max_width_chars(1);
  pack_start(_text, Gtk::PACK_SHRINK);
  // The whole row explains itself when the pointer rests on it.
  _tooltip = Gtk::manage(new MarkdownTooltip(_row, switchTooltip));
  _tooltip->set_margin_top(16);
  pack_start(*_tooltip, Gtk::PACK_SHRINK);
  _row.control().set_active(_value);
  _row.control().property_active().signal_changed().connect([this] { _value = _row.control().get_active(); });
  show_all_children();
}

void SolidSettingsLoginSection::setShowLoginPage(bool value) {
  // The switch's handler then writes the same value again, harmlessly.
  _value = value;
  _row.control().set_active(value);
}

}  // namespace nightdial
