#include "frame/views/scaffold/solid_nav_drawer_header.h"

#include "frame/views/scaffold/solid_nav_style.h"
#include "frame/views/widget_style.h"

namespace nightdial {

SolidNavDrawerHeader::SolidNavDrawerHeader() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8) {
  get_style_context()->add_class("nightdial-drawer-header");
  // The band reaches the drawer's rounded top corner, so it is rounded
  // there too.
  setWidgetCss(*this,
               "background-color: @theme_primary_container; color: @theme_on_primary_container;"
               "border-radius: 0 16px 0 0; padding: 24px 16px 12px 16px;");
  _name.set_text(notLoggedIn);
  _name.set_halign(Gtk::ALIGN_CENTER);
  _name.set_ellipsize(Pango::ELLIPSIZE_END);
  SolidNavStyle::setLabelFont(_name, 16, true);
  setWidgetCss(_name, "color: @theme_on_primary_container;");
  pack_start(_name, false, false);
  _versionGap.set_size_request(-1, versionGap);
  pack_start(_versionGap, false, false);
  show_all();
}

}  // namespace nightdial
