#include "app/screens/display_screen.h"

#include <atkmm/object.h>
#include <gtkmm/separator.h>

#include "frame/views/theme/style_classes.h"

namespace nightdial {

DisplayScreen::DisplayScreen() {
  set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  set_hexpand(true);
  set_vexpand(true);
  get_accessible()->set_name("Display");

  _groups.set_margin_start(margin);
  _groups.set_margin_end(margin);
  _groups.set_margin_top(margin);
  _groups.set_margin_bottom(bottomMargin);
  for (Gtk::Box* group : {&_clockGroup, &_desktopGroup}) {
    group->get_style_context()->add_class(styleClass::boxedList);
    _groups.pack_start(*group, Gtk::PACK_SHRINK);
  }
  for (ClockOption option : allClockOptions) {
    auto& row = _switches.at(static_cast<std::size_t>(option));
    row = std::make_unique<OptionSwitch>(option);
    addRow(isDesktopOnly(option) ? _desktopGroup : _clockGroup, *row);
  }
  _place = std::make_unique<PlaceTile>();
  addRow(_desktopGroup, *_place);
  _column.add(_groups);
  // Moving the focus with Tab scrolls the focused control whole into view
  // (FocusInViewScroller): no list scrolls by its rows, which would leave
  // a drop-down half under the edge.
  add(_column);
  show_all();
}

// Separators count as children too: three rows make five children.
void DisplayScreen::addRow(Gtk::Box& group, Gtk::Widget& row) {
  // A thin line between rows, none above the first.
  if (!group.get_children().empty()) group.pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);
  group.pack_start(row, Gtk::PACK_SHRINK);
}

DisplayScreen::~DisplayScreen() {
  // The rows are owned here, not by the lists: they leave them before they go.
  for (auto& row : _switches) {
    if (auto* group = dynamic_cast<Gtk::Box*>(row->get_parent())) group->remove(*row);
  }
  if (auto* group = dynamic_cast<Gtk::Box*>(_place->get_parent())) group->remove(*_place);
}

OptionSwitch& DisplayScreen::optionSwitch(ClockOption option) {
  return *_switches.at(static_cast<std::size_t>(option));
}

// Skips the separators, so a list with five children gives three rows.
std::vector<Gtk::Widget*> DisplayScreen::rows() {
  std::vector<Gtk::Widget*> shown;
  for (Gtk::Box* group : {&_clockGroup, &_desktopGroup}) {
    for (Gtk::Widget* child : group->get_children()) {
      if (!dynamic_cast<Gtk::Separator*>(child)) shown.push_back(child);
    }
  }
  return shown;
}

}  // namespace nightdial
