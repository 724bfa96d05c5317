#pragma once

#include <optional>
#include <string>

namespace nightdial {

/// How one app-bar button is arranged: shown or hidden, on the bar or in the
/// overflow menu, and its place among the others.
struct SolidAppBarActionItem {
  std::string id;
  std::string label;
  /// The Material icon name; never stored, always taken from the app's list.
  std::string icon;
  bool showInOverflow = false;
  bool isVisible = true;
  long long order = 0;

  SolidAppBarActionItem copyWith(std::optional<bool> showInOverflow = std::nullopt,
                                 std::optional<bool> isVisible = std::nullopt,
                                 std::optional<long long> order = std::nullopt) const {
    SolidAppBarActionItem copy = *this;
    if (showInOverflow) copy.showInOverflow = *showInOverflow;
    if (isVisible) copy.isVisible = *isVisible;
    if (order) copy.order = *order;
    return copy;
  }

  bool operator==(const SolidAppBarActionItem&) const = default;
};

}  // namespace nightdial
