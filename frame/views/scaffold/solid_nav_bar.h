#pragma once

#include <gtkmm.h>

#include <vector>

#include "frame/views/scaffold/solid_nav_tab.h"

namespace nightdial {

class MaterialIcon;
class MarkdownTooltip;

/// The navigation bar: one destination per page, each an icon (24, in its
/// markdown tooltip) above its title. The selected one has the indicator (a
/// pill) behind its icon and its title bold. Every destination is a button:
/// it takes the focus, Enter or Space choose it, and a screen reader
/// announces its title. Two layouts:
///
/// - `rail`, for wide windows: the destinations grouped at the top, titles
///   11 pt on at most two lines, icon and title of the selected one in the
///   primary colour; at least 84 wide, scrolls vertically, a thin line on
///   its right; tooltips to its right.
/// - `bottom`, for narrow windows: a row 64 high, every title 12 pt on one
///   line, the selected one's icon in the primary colour; tooltips above it.
class SolidNavBar : public Gtk::Box {
 public:
  enum class Layout { rail, bottom };

  static constexpr int minWidth = 84;
  static constexpr int bottomHeight = 64;
  static constexpr int iconSize = 24;

  SolidNavBar(Layout layout, std::vector<SolidNavTab> tabs, int selectedIndex, SolidNavSelect onSelected);

  Layout layout() const { return _layout; }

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
  void addDestination(const SolidNavTab& tab, int index);
  void style(int index, bool selected);

  Layout _layout;
  std::vector<SolidNavTab> _tabs;
  int _selected;
  SolidNavSelect _onSelected;
  /// The rail's scrolling column; the bottom bar holds its destinations itself.
  Gtk::ScrolledWindow _scroller;
  Gtk::Box _column{Gtk::ORIENTATION_VERTICAL, 12};
  std::vector<Destination> _destinations;
};

}  // namespace nightdial
