#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "frame/services/solid_app_bar_action_item.h"

namespace nightdial {

/// The stored form of the app-bar button list: a JSON array of objects with
/// the members "id", "label", "showInOverflow", "isVisible" and "order", in
/// that order.
class SolidPreferencesSerialization {
 public:
  using Items = std::vector<SolidAppBarActionItem>;

  static nlohmann::ordered_json appBarActionItemToJson(const SolidAppBarActionItem& item);
  /// Compact JSON text of the whole list.
  static std::string actionsToJson(const Items& items);
  /// The stored item, completed from the first default with its id; none
  /// when the app has no such button. Throws on a member of the wrong kind.
  static std::optional<SolidAppBarActionItem> appBarActionItemFromJson(const nlohmann::json& object,
                                                                       const Items& defaults);
  /// The stored list; empty (and logged) when the text is not a list of
  /// well-formed objects.
  static Items parseActionsJson(const std::string& text, const Items& defaults);
  /// The current buttons with the restored arrangement applied, sorted by order.
  static Items mergeRestoredActions(const Items& restored, const Items& current);
};

}  // namespace nightdial
