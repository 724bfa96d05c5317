#pragma once

#include <gtkmm.h>

#include <vector>

#include "frame/views/scaffold/solid_nav_tab.h"

namespace nightdial {

class MaterialIcon;
class MarkdownTooltip;

/// The bottom navigation bar of narrow windows, 64 high: one destination
/// per page with every label shown; the selected one has its icon in the
/// primary colour on a pill, as the rail's, and its label bold. Destinations are buttons named by
/// their titles.
class SolidNavBottomBar : public Gtk::Box {
 public:
  static constexpr int height = 64;
  static constexpr int iconSize = 24;

  SolidNavBottomBar(std::vector<SolidNavTab> tabs, int selectedIndex, SolidNavSelect onSelected);

  void setSelectedIndex(int index);
  int selectedIndex() const { return _selected; }

  int destinationCount() const { return static_cast<int>(_destinations.size()); }
  Gtk::Button& destination(int index) const { return *_destinations.at(index).button; }
  MaterialIcon& destinationIcon(int index) const { return *_destinations.at(index).icon; }
  Gtk::Label& destinationLabel(int index) const { return *_destinations.at(index).label; }
  MarkdownTooltip& destinationTooltip(int index) const { return *_destinations.at(index).tooltip; }
  /// Whether the pill shows behind the icon of destination `index`.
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
  std::vector<Destination> _destinations;
};

}  // namespace nightdial
