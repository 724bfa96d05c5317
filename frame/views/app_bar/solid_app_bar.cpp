/*
 * Lays the bar out from left to right in packing order: menu button, title, trailing items,
 * profile chip. The title alone is packed to expand, so it takes the spare width and pushes what
 * follows to the right edge. The version label comes later, through setVersionLabel(), and has to
 * be moved into its place behind the title.
 */
#include "frame/views/app_bar/solid_app_bar.h"

#include "frame/views/markdown_tooltip.h"

namespace nightdial {

SolidAppBar::SolidAppBar(const std::string& title, Gtk::Button* menuButton, const std::string& menuTooltip,
                         std::vector<SolidAppBarButton> trailing, Gtk::Widget* profileChip)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0),
      _menuButton(menuButton),
      _trailing(std::move(trailing)),
      _profileChip(profileChip) {
  get_style_context()->add_class("nightdial-app-bar");
  set_size_request(-1, height);
  // Without a menu button the title starts 16 from the edge, as Material's
  // bars do; the menu button brings its own space.
  set_margin_start(menuButton ? 4 : 16);
  // The profile chip sits 8 from the right edge.
  set_margin_end(8);

  if (menuButton) {
    _menuTooltip = Gtk::manage(new MarkdownTooltip(*menuButton, menuTooltip));
    _menuTooltip->set_valign(Gtk::ALIGN_CENTER);
    _menuTooltip->set_margin_end(4);
    pack_start(*_menuTooltip, false, false);
  }

  _title.set_text(title);
  _title.set_xalign(0);
  _title.set_ellipsize(Pango::ELLIPSIZE_END);
  _title.set_valign(Gtk::ALIGN_CENTER);
  // Pango counts in units of 1/1024 point: the size is 18 × 1024 = 18432, and the spacing -0.3 ×
  // 1024 = -307.2 is cut to -307.
  Pango::AttrList attributes;
  auto size = Pango::Attribute::create_attr_size(18 * PANGO_SCALE);
  auto weight = Pango::Attribute::create_attr_weight(Pango::WEIGHT_BOLD);
  auto spacing = Pango::Attribute::create_attr_letter_spacing(static_cast<int>(-0.3 * PANGO_SCALE));
  attributes.insert(size);
  attributes.insert(weight);
  attributes.insert(spacing);
  _title.set_attributes(attributes);
  pack_start(_title, true, true);

  for (const auto& item : _trailing) pack_start(*item.widget, false, false);
  if (_profileChip) pack_start(*_profileChip, false, false);
  show_all();
}

std::vector<std::string> SolidAppBar::trailingIds() const {
  std::vector<std::string> ids;
  for (const auto& item : _trailing) ids.push_back(item.id);
  return ids;
}

void SolidAppBar::setVersionLabel(Gtk::Widget* label) {
  // The old label leaves first, so the bar holds at most one. Passing null just removes it.
  if (_versionLabel) remove(*_versionLabel);
  _versionLabel = label;
  if (!label) return;
  label->set_margin_end(8);
  label->set_valign(Gtk::ALIGN_CENTER);
  // This packs the label last, behind the profile chip, so it must be moved. With a menu button
  // the tooltip is child 0 and the title child 1, which makes the label's place 2; without one it
  // is 1.
  pack_start(*label, false, false);
  // Right after the title, before the first trailing item.
  reorder_child(*label, _menuTooltip ? 2 : 1);
  // The constructor's show_all() ran before this label was added, so it is shown here.
  label->show();
}

Gtk::Widget* SolidAppBar::trailingItem(const std::string& id) const {
  for (const auto& item : _trailing) {
    if (item.id == id) return item.widget;
  }
  return nullptr;
}

}  // namespace nightdial
