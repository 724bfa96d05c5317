/*
 * Lays out an intro above a switch row and mirrors the switch in a bool, which toggles and the
 * setter both update.
 */
#include "frame/views/settings/solid_settings_menu_section.h"

namespace nightdial {

SolidSettingsMenuSection::SolidSettingsMenuSection(bool menuInBottomBar)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), _value(menuInBottomBar) {
  _text.set_text(intro);
  _text.set_xalign(0);
  _text.set_line_wrap(true);
  _text.set_max_width_chars(1);
  pack_start(_text, Gtk::PACK_SHRINK);
  _row.set_margin_top(16);
  pack_start(_row, Gtk::PACK_SHRINK);
  _row.control().set_active(_value);
  _row.control().property_active().signal_changed().connect([this] { _value = _row.control().get_active(); });
  show_all_children();
}

void SolidSettingsMenuSection::setMenuInBottomBar(bool value) {
  // Assigned first, so the getter is already right while the switch's change handler runs.
  _value = value;
  _row.control().set_active(value);
}

}  // namespace nightdial
