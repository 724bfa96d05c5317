#include "frame/views/scaffold/solid_nav_bottom_bar.h"

#include "frame/views/accessible_widgets.h"
#include "frame/views/icons/material_icon.h"
#include "frame/views/markdown_tooltip.h"
#include "frame/views/scaffold/solid_nav_style.h"
#include "frame/views/theme/style_classes.h"

namespace nightdial {

SolidNavBottomBar::SolidNavBottomBar(std::vector<SolidNavTab> tabs, int selectedIndex, SolidNavSelect onSelected)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL), _tabs(std::move(tabs)), _selected(selectedIndex),
      _onSelected(std::move(onSelected)) {
  get_style_context()->add_class("nightdial-bottom-bar");
  set_homogeneous(true);
  set_size_request(-1, height);

  for (std::size_t i = 0; i < _tabs.size(); ++i) {
    const auto& tab = _tabs[i];
    // Its accessible says which destination is the current page.
    auto* button = Gtk::manage(new AccessibleButton());
    button->set_relief(Gtk::RELIEF_NONE);
    button->get_style_context()->add_class(styleClass::navItem);
    button->set_margin_top(4);
    button->set_margin_bottom(4);
    button->get_accessible()->set_name(tab.title);

    auto* content = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
    content->set_valign(Gtk::ALIGN_CENTER);
    auto* indicator = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL));
    indicator->set_size_request(56, 28);
    indicator->set_halign(Gtk::ALIGN_CENTER);
    auto* icon = Gtk::manage(new MaterialIcon(tab.icon, iconSize));
    icon->set_halign(Gtk::ALIGN_CENTER);
    icon->set_valign(Gtk::ALIGN_CENTER);
    indicator->set_center_widget(*icon);
    content->pack_start(*indicator, false, false);
    auto* label = Gtk::manage(new Gtk::Label(tab.title));
    label->set_ellipsize(Pango::ELLIPSIZE_END);
    content->pack_start(*label, false, false);
    button->add(*content);

    const int index = static_cast<int>(i);
    button->signal_clicked().connect([this, index] {
      if (_onSelected) _onSelected(index);
    });
    // The bar's own plain tooltip stays empty; the markdown one explains.
    auto* tooltip = Gtk::manage(new MarkdownTooltip(*button, tab.tooltip));
    // Above the bar at the window's bottom.
    tooltip->setPlacement(MarkdownTooltip::Placement::above);
    pack_start(*tooltip, true, true);
    _destinations.push_back({button, indicator, icon, label, tooltip});
    style(index, index == _selected);
  }
  show_all();
}

void SolidNavBottomBar::style(int index, bool selected) {
  auto& d = _destinations.at(index);
  auto indicator = d.indicator->get_style_context();
  if (selected)
    indicator->add_class(styleClass::navIndicator);
  else
    indicator->remove_class(styleClass::navIndicator);
  SolidNavStyle::setPrimary(*d.icon, selected);
  SolidNavStyle::setLabelFont(*d.label, 12, selected);
  setAccessibleSelected(*d.button, selected);
}

bool SolidNavBottomBar::indicatorShown(int index) const {
  return _destinations.at(index).indicator->get_style_context()->has_class(styleClass::navIndicator);
}

// Going from 0 to 2 of three tabs restyles just those two. An index outside the tabs, such as 5,
// is still stored, but then no destination looks selected.
void SolidNavBottomBar::setSelectedIndex(int index) {
  if (index == _selected) return;
  if (_selected >= 0 && _selected < destinationCount()) style(_selected, false);
  _selected = index;
  if (_selected >= 0 && _selected < destinationCount()) style(_selected, true);
}

}  // namespace nightdial
