#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "frame/services/solid_app_bar_action_item.h"

namespace nightdial {

/// The place a button takes when the arrangement is reset: the theme toggle
/// first (0), the app's actions in their app order ("action_" + n gives
/// n + 100; 100 when n is not a whole number), About last (900). An id of
/// no known kind sorts between the actions and About (500).
long long solidDefaultOrderForAction(const std::string& id);

/// The buttons of `items` as they are by default: each keeps its id, label
/// and icon, is shown and on the bar, sorted by its default order (equal
/// orders keep their sequence), and then numbered 0, 1, 2, ... in that
/// sequence.
std::vector<SolidAppBarActionItem> solidDefaultAppBarActions(const std::vector<SolidAppBarActionItem>& items);

/// Moves the item at `from` so that it ends up at `to` (its final position)
/// and numbers every item's order by its position. Positions outside the
/// list leave it unchanged; false then.
bool moveAppBarAction(std::vector<SolidAppBarActionItem>& items, std::size_t from, std::size_t to);

}  // namespace nightdial
