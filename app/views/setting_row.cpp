#include "app/views/setting_row.h"

#include <atkmm/object.h>

#include "frame/views/theme/style_classes.h"

namespace nightdial {

SettingRow::SettingRow(const std::string& title, const std::string& subtitle)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 16), _title(title), _subtitle(subtitle) {
  get_style_context()->add_class(styleClass::settingRow);
  set_size_request(-1, minimumHeight);
  set_margin_start(16);
  set_margin_end(16);

  _title.set_xalign(0);
  _title.set_line_wrap(true);
  _title.get_style_context()->add_class(styleClass::settingTitle);
  _subtitle.set_xalign(0);
  _subtitle.set_line_wrap(true);
  _subtitle.get_style_context()->add_class("dim-label");
  _subtitle.get_style_context()->add_class(styleClass::settingSubtitle);

  // The same space above and below the texts in every row, so that rows
  // whose subtitle wraps grow evenly.
  _texts.set_spacing(2);
  _texts.set_valign(Gtk::ALIGN_CENTER);
  _texts.set_hexpand(true);
  _texts.set_margin_top(verticalPadding);
  _texts.set_margin_bottom(verticalPadding);
  _texts.pack_start(_title, Gtk::PACK_SHRINK);
  _texts.pack_start(_subtitle, Gtk::PACK_SHRINK);
  pack_start(_texts, Gtk::PACK_EXPAND_WIDGET);
  show_all();
}

void SettingRow::setControl(Gtk::Widget& control) {
  control.set_valign(Gtk::ALIGN_CENTER);
  control.set_hexpand(false);
  pack_end(control, Gtk::PACK_SHRINK);
  control.show();
  // The labels describe the control: a screen reader reads the subtitle
  // after the control's name.
  _title.set_mnemonic_widget(control);
  auto accessible = control.get_accessible();
  accessible->set_description(_subtitle.get_text());
}

}  // namespace nightdial
