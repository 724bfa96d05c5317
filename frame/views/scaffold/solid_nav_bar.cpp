#include "frame/views/scaffold/solid_nav_bar.h"

#include "frame/views/accessible_widgets.h"
#include "frame/views/icons/material_icon.h"
#include "frame/views/markdown_tooltip.h"
#include "frame/views/scaffold/solid_nav_style.h"
#include "frame/views/theme/style_classes.h"

namespace nightdial {
namespace {
constexpr const char* indicatorClass = styleClass::navIndicator;
}

SolidNavBar::SolidNavBar(Layout layout, std::vector<SolidNavTab> tabs, int selectedIndex, SolidNavSelect onSelected)
    : Gtk::Box(layout == Layout::rail ? Gtk::ORIENTATION_VERTICAL : Gtk::ORIENTATION_HORIZONTAL),
      _layout(layout), _tabs(std::move(tabs)), _selected(selectedIndex), _onSelected(std::move(onSelected)) {
  if (_layout == Layout::rail) {
    _scroller.get_style_context()->add_class("nightdial-rail");
    _scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    _scroller.set_size_request(minWidth, -1);
    _scroller.set_propagate_natural_width(true);
    // The rail can take the focus to scroll, so it is named as the list of
    // pages it is.
    _scroller.get_accessible()->set_name("Pages");
    _column.set_valign(Gtk::ALIGN_START);
    _column.set_margin_top(8);
    _column.set_margin_bottom(8);
    _column.set_margin_start(4);
    _column.set_margin_end(4);
  } else {
    get_style_context()->add_class("nightdial-bottom-bar");
    set_homogeneous(true);
    set_size_request(-1, bottomHeight);
  }
  for (std::size_t i = 0; i < _tabs.size(); ++i) addDestination(_tabs[i], static_cast<int>(i));
  if (_layout == Layout::rail) {
    _scroller.add(_column);
    pack_start(_scroller, true, true);
  }
  show_all();
}

void SolidNavBar::addDestination(const SolidNavTab& tab, int index) {
  const bool rail = _layout == Layout::rail;
  // Its accessible says which destination is the current page.
  auto* button = Gtk::manage(new AccessibleButton());
  button->set_relief(Gtk::RELIEF_NONE);
  button->get_style_context()->add_class(styleClass::navItem);
  if (!rail) {
    button->set_margin_top(4);
    button->set_margin_bottom(4);
  }
  button->get_accessible()->set_name(tab.title);

  auto* content = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, rail ? 4 : 2));
  if (!rail) content->set_valign(Gtk::ALIGN_CENTER);
  auto* indicator = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL));
  indicator->set_size_request(56, rail ? 32 : 28);
  indicator->set_halign(Gtk::ALIGN_CENTER);
  auto* icon = Gtk::manage(new MaterialIcon(tab.icon, iconSize));
  icon->set_halign(Gtk::ALIGN_CENTER);
  icon->set_valign(Gtk::ALIGN_CENTER);
  indicator->set_center_widget(*icon);
  content->pack_start(*indicator, false, false);

  auto* label = Gtk::manage(new Gtk::Label(tab.title));
  if (rail) {
    label->set_justify(Gtk::JUSTIFY_CENTER);
    label->set_line_wrap(true);
    label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    label->set_lines(2);
    label->set_max_width_chars(10);
    label->set_width_chars(6);
  }
  label->set_ellipsize(Pango::ELLIPSIZE_END);
  content->pack_start(*label, false, false);
  button->add(*content);

  button->signal_clicked().connect([this, index] {
    if (_onSelected) _onSelected(index);
  });
  // The whole destination explains itself, not only its icon: the icon
  // sits inside the button, whose own input window would hide the pointer
  // from a tooltip wrapped round the icon alone. The button's own plain
  // tooltip stays empty.
  auto* tooltip = Gtk::manage(new MarkdownTooltip(*button, tab.tooltip));
  if (rail) {
    // To the right of the rail, where it hides none of the other items.
    tooltip->setPlacement(MarkdownTooltip::Placement::right);
    _column.pack_start(*tooltip, false, false);
  } else {
    // Above the bar at the window's bottom.
    tooltip->setPlacement(MarkdownTooltip::Placement::above);
    pack_start(*tooltip, true, true);
  }
  _destinations.push_back({button, indicator, icon, label, tooltip});
  style(index, index == _selected);
}

void SolidNavBar::style(int index, bool selected) {
  auto& d = _destinations.at(index);
  if (selected)
    d.indicator->get_style_context()->add_class(indicatorClass);
  else
    d.indicator->get_style_context()->remove_class(indicatorClass);
  SolidNavStyle::setPrimary(*d.icon, selected);
  if (_layout == Layout::rail) {
    SolidNavStyle::setPrimary(*d.label, selected);
    SolidNavStyle::setLabelFont(*d.label, 11, selected);
  } else {
    SolidNavStyle::setLabelFont(*d.label, 12, selected);
  }
  setAccessibleSelected(*d.button, selected);
}

void SolidNavBar::setSelectedIndex(int index) {
  // An index outside the list is accepted and leaves no item marked. With three tabs and item 0
  // selected, -1 only unmarks 0, and a following 2 only marks 2, because both ends are checked
  // separately.
  if (index == _selected) return;
  if (_selected >= 0 && _selected < destinationCount()) style(_selected, false);
  _selected = index;
  if (_selected >= 0 && _selected < destinationCount()) style(_selected, true);
}

bool SolidNavBar::indicatorShown(int index) const {
  // Reads the style class the widget really carries, not _selected, and throws for an index
  // outside the list.
  return _destinations.at(index).indicator->get_style_context()->has_class(indicatorClass);
}

}  // namespace nightdial
