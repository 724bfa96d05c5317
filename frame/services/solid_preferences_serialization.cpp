/*
 * Turns the app-bar button list into JSON text and back, and fits a restored arrangement onto the
 * app's present buttons. Reading goes through parseActionsJson(), which hands each array element
 * to appBarActionItemFromJson() and turns an exception from it into a logged, empty result. The
 * stored label may differ from the present one, so mergeRestoredActions() takes only visibility,
 * overflow and order from the restored items.
 */
#include "frame/services/solid_preferences_serialization.h"

#include <algorithm>
#include <stdexcept>

#include "platform/log.h"

namespace nightdial {

nlohmann::ordered_json SolidPreferencesSerialization::appBarActionItemToJson(const SolidAppBarActionItem& item) {
  // ordered_json keeps members in insertion order; plain json would sort them by name.
  nlohmann::ordered_json json;
  json["id"] = item.id;
  json["label"] = item.label;
  json["showInOverflow"] = item.showInOverflow;
  json["isVisible"] = item.isVisible;
  json["order"] = item.order;
  return json;
}

std::string SolidPreferencesSerialization::actionsToJson(const Items& items) {
  // Made an array up front, so that an empty list gives "[]" and not "null".
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& item : items) list.push_back(appBarActionItemToJson(item));
  return list.dump();
}

std::optional<SolidAppBarActionItem> SolidPreferencesSerialization::appBarActionItemFromJson(
    const nlohmann::json& object, const Items& defaults) {
  const auto& id = object.at("id");
  if (!id.is_string()) throw std::runtime_error("the member \"id\" is not a string");
  const std::string key = id.get<std::string>();
  const auto fallback =
      std::find_if(defaults.begin(), defaults.end(), [&](const SolidAppBarActionItem& d) { return d.id == key; });
  // Returned before the other members are checked, so a malformed label or order of an unknown
  // button cannot fail the list.
  if (fallback == defaults.end()) return std::nullopt;

  // Answers null for an absent member, which then gets its default; a member that is present but
  // JSON null fails the check and throws.
  auto member = [&](const char* name, auto check, const char* kind) -> const nlohmann::json* {
    auto it = object.find(name);
    if (it == object.end()) return nullptr;
    if (!check(*it)) throw std::runtime_error(std::string("the member \"") + name + "\" is not " + kind);
    return &*it;
  };
  SolidAppBarActionItem item;
  item.id = key;
  item.icon = fallback->icon;
  const auto* label = member("label", [](const nlohmann::json& j) { return j.is_string(); }, "a string");
  item.label = label ? label->get<std::string>() : fallback->label;
  const auto* overflow = member("showInOverflow", [](const nlohmann::json& j) { return j.is_boolean(); }, "a bool");
  item.showInOverflow = overflow ? overflow->get<bool>() : false;
  const auto* visible = member("isVisible", [](const nlohmann::json& j) { return j.is_boolean(); }, "a bool");
  item.isVisible = visible ? visible->get<bool>() : true;
  const auto* order = member(
      "order", [](const nlohmann::json& j) { return j.is_number_integer(); }, "an integer");
  item.order = order ? order->get<long long>() : 0;
  return item;
}

SolidPreferencesSerialization::Items SolidPreferencesSerialization::parseActionsJson(const std::string& text,
                                                                                    const Items& defaults) {
  try {
    const auto json = nlohmann::json::parse(text);
    if (!json.is_array()) throw std::runtime_error("the stored value is not a list");
    Items items;
    for (const auto& element : json) {
      if (!element.is_object()) throw std::runtime_error("a list element is not an object");
      // An unknown id only skips its element, while a throw also discards the items already read:
      // one bad element empties the whole result.
      if (auto item = appBarActionItemFromJson(element, defaults)) items.push_back(std::move(*item));
    }
    return items;
  } catch (const std::exception& e) {
    debugLog("SolidPreferencesSerialization", std::string("Error parsing stored AppBar actions: ") + e.what());
    return {};
  }
}

SolidPreferencesSerialization::Items SolidPreferencesSerialization::mergeRestoredActions(const Items& restored,
                                                                                        const Items& current) {
  Items merged;
  merged.reserve(current.size());
  // Walks the current buttons, so restored ids that are not among them drop out, and label and
  // icon stay current.
  for (const auto& item : current) {
    // The last restored item with the id counts.
    auto it = std::find_if(restored.rbegin(), restored.rend(),
                           [&](const SolidAppBarActionItem& r) { return r.id == item.id; });
    if (it == restored.rend()) {
      merged.push_back(item);
    } else {
      merged.push_back(item.copyWith(it->showInOverflow, it->isVisible, it->order));
    }
  }
  // Stable, so buttons with equal orders keep their sequence from current: a=2, b=1, c=1 gives b,
  // c, a.
  std::stable_sort(merged.begin(), merged.end(),
                   [](const SolidAppBarActionItem& a, const SolidAppBarActionItem& b) { return a.order < b.order; });
  return merged;
}

}  // namespace nightdial
