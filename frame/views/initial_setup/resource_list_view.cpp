#include "frame/views/initial_setup/resource_list_view.h"

#include "frame/views/icons/material_icon.h"
#include "frame/views/initial_setup/initial_setup_style.h"

namespace nightdial {
namespace {

// The space between two rows.
constexpr int rowGap = 8;

}  // namespace

ResourceListView::ResourceListView(const std::vector<std::string>& names) : _names(names) {
  set_name("resource-list");
  set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  set_overlay_scrolling(false);
  set_vexpand(true);
  _list.set_selection_mode(Gtk::SELECTION_NONE);
  _list.get_style_context()->add_class(setupStyle::resourcesList);
  _list.get_accessible()->set_name("Resources");
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    const bool folder = !name.empty() && name.back() == '/';
    auto* row = Gtk::make_managed<Gtk::ListBoxRow>();
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    if (i + 1 < names.size()) line->set_margin_bottom(rowGap);
    auto* icon =
        Gtk::make_managed<MaterialIcon>(folder ? setupStyle::setupIcons::folder : setupStyle::setupIcons::file, 20);
    icon->get_style_context()->add_class(folder ? setupStyle::folderIcon : setupStyle::fileIcon);
    line->pack_start(*icon, Gtk::PACK_SHRINK);
    auto* text = Gtk::make_managed<Gtk::Label>(name);
    text->set_xalign(0);
    text->set_ellipsize(Pango::ELLIPSIZE_MIDDLE);
    line->pack_start(*text, Gtk::PACK_EXPAND_WIDGET);
    row->add(*line);
    row->set_activatable(false);
    row->get_accessible()->set_name((folder ? "Folder " : "File ") + name);
    _list.append(*row);
  }
  add(_list);
  show_all();
}

}  // namespace nightdial
