/*
 * Builds the icon and title line that the backup dialogs share; the key dialog passes null for the
 * icon and gets the title alone.
 */
#include "frame/views/backup/backup_title_row.h"

#include <gtkmm.h>

#include "frame/views/backup/backup_style.h"
#include "frame/views/icons/material_icon.h"

namespace nightdial {

Gtk::Widget* backupTitleRow(const char* iconName, const char* iconClass, const std::string& text) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  if (iconName) {
    auto* icon = Gtk::make_managed<MaterialIcon>(iconName, 32);
    // An icon without a class is allowed and keeps its default colour.
    if (iconClass) icon->get_style_context()->add_class(iconClass);
    row->pack_start(*icon, false, false);
  }
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->get_style_context()->add_class(backupStyle::title);
  label->set_xalign(0);
  row->pack_start(*label, false, false);
  return row;
}

}  // namespace nightdial
