#include "frame/views/scaffold/solid_nav_style.h"

#include "frame/views/theme/theme_css.h"

namespace nightdial {

void SolidNavStyle::setPrimary(Gtk::Widget& widget, bool primary) {
  // The role class carries the colour of whichever theme is active, so a
  // theme change needs no rebuild.
  const auto role = roleClass("primary");
  auto style = widget.get_style_context();
  if (primary)
    style->add_class(role);
  else
    style->remove_class(role);
  widget.queue_draw();
}

void SolidNavStyle::setLabelFont(Gtk::Label& label, int points, bool bold) {
  Pango::AttrList attributes;
  auto size = Pango::Attribute::create_attr_size(points * PANGO_SCALE);
  auto weight = Pango::Attribute::create_attr_weight(bold ? Pango::WEIGHT_BOLD : Pango::WEIGHT_NORMAL);
  attributes.insert(size);
  attributes.insert(weight);
  label.set_attributes(attributes);
}

}  // namespace nightdial
