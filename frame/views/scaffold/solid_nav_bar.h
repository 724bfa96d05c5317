#pragma once

#include <gtkmm.h>

#include <vector>

#include "frame/views/scaffold/solid_nav_tab.h"

namespace nightdial {

class MaterialIcon;
class MarkdownTooltip;

/// The navigation rail of wide windows: one destination per page, grouped
/// at the top, each an icon (24, in its markdown tooltip) above its title
/// (11 pt, at most two lines). The selected one has the indicator behind its
/// icon and shows icon and title in the primary colour, the title bold. At
/// least 84 wide, scrolls vertically, a thin line on its right. Every
/// destination is a button: it takes the focus, Enter or Space choose it,
/// and a screen reader announces its title.
class SolidNavBar : public Gtk::ScrolledWindow {
 public:
  static constexpr int minWidth = 84;
  static constexpr int iconSize = 24;
  static constexpr int labelPoints = 11;

  SolidNavBar(std::vector<SolidNavTab> tabs, int selectedIndex, SolidNavSelect onSelected);

  /// Shows `index` as selected (the scaffold's selection changed).
  void setSelectedIndex(int index);
  int selectedIndex() const { return _selected; }

  int destinationCount() const { return static_cast<int>(_destinations.size()); }
  Gtk::Button& destination(int index) const { return *_destinations.at(index).button; }
  MaterialIcon& destinationIcon(int index) const { return *_destinations.at(index).icon; }
  Gtk::Label& destinationLabel(int index) const { return *_destinations.at(index).label; }
  MarkdownTooltip& destinationTooltip(int index) const { return *_destinations.at(index).tooltip; }
  /// Whether the indicator shows behind the destination's icon.
  bool indicatorShown(int index) const;

 private:
  struct Destination {
    Gtk::Button* button;
    Gtk::Box* indicator;
    MaterialIcon* icon;
    Gtk::Label* label;
    MarkdownTooltip* tooltip;
  };
  void style(int index, bool selected);

  std::vector<SolidNavTab> _tabs;
  int _selected;
  SolidNavSelect _onSelected;
  Gtk::Box _column{Gtk::ORIENTATION_VERTICAL, 12};
  std::vector<Destination> _destinations;
};

}  // namespace nightdial
