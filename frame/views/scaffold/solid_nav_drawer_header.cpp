#include "frame/views/scaffold/solid_nav_drawer_header.h"

#include "frame/views/scaffold/solid_nav_style.h"
#include "frame/views/theme/style_classes.h"

namespace nightdial {

SolidNavDrawerHeader::SolidNavDrawerHeader() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8) {
  // The band reaches the drawer's rounded top corner, so the theme rounds
  // it there too.
  get_style_context()->add_class(styleClass::drawerHeader);
  _name.set_text(notLoggedIn);
  _name.set_halign(Gtk::ALIGN_CENTER);
  _name.set_ellipsize(Pango::ELLIPSIZE_END);
  SolidNavStyle::setLabelFont(_name, 16, true);
  pack_start(_name, false, false);
  _versionGap.set_size_request(-1, versionGap);
  pack_start(_versionGap, false, false);
  show_all();
}

}  // namespace nightdial
