/*
 * Arranges wrapping texts on the left, which take the spare width, and a switch on the right that
 * keeps its own size.
 */
#include "frame/views/settings/solid_settings_switch_row.h"

#include "frame/views/theme/style_classes.h"

namespace nightdial {

SolidSettingsSwitchRow::SolidSettingsSwitchRow(const std::string& title, const std::string& subtitle)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 16), _title(title), _subtitle(subtitle) {
  get_style_context()->add_class(styleClass::settingRow);
  _title.set_xalign(0);
  _title.set_line_wrap(true);
  // With wrapping on, this small natural width lets the text fill the room it gets rather than
  // demand a wide row.
  _title.set_max_width_chars(1);
  _title.get_style_context()->add_class(styleClass::settingTitle);
  _texts.set_valign(Gtk::ALIGN_CENTER);
  _texts.set_hexpand(true);
  _texts.pack_start(_title, Gtk::PACK_SHRINK);
  // An empty subtitle is never packed, so the row shows no blank line and no spacing below the
  // title.
  if (!subtitle.empty()) {
    _subtitle.set_xalign(0);
    _subtitle.set_line_wrap(true);
    _subtitle.set_max_width_chars(1);
    _subtitle.get_style_context()->add_class("dim-label");
    _subtitle.get_style_context()->add_class(styleClass::settingSubtitle);
    _texts.pack_start(_subtitle, Gtk::PACK_SHRINK);
  }
  pack_start(_texts, Gtk::PACK_EXPAND_WIDGET);

  _switch.set_valign(Gtk::ALIGN_CENTER);
  _switch.get_accessible()->set_name(title);
  if (!subtitle.empty()) _switch.get_accessible()->set_description(subtitle);
  _title.set_mnemonic_widget(_switch);
  pack_end(_switch, Gtk::PACK_SHRINK);
}

}  // namespace nightdial
