#pragma once

#include <functional>
#include <string>
#include <vector>

#include "frame/views/scaffold/solid_menu_item.h"

namespace nightdial {

/// What the rail, the bottom bar and the drawer show of one page.
struct SolidNavTab {
  std::string title;
  std::string icon;
  std::string tooltip;

  /// One tab per menu item, in menu order.
  static std::vector<SolidNavTab> fromMenu(const std::vector<SolidMenuItem>& menu) {
    std::vector<SolidNavTab> tabs;
    tabs.reserve(menu.size());
    for (const auto& item : menu) tabs.push_back({item.title, item.icon, item.tooltip});
    return tabs;
  }
};

/// Called with the index of the page the user chose.
using SolidNavSelect = std::function<void(int index)>;

}  // namespace nightdial
