// Reads arbitrary text as the stored app-bar button list and merges it with
// the app's buttons, as the frame does at start. Neither step may throw; the
// merged list holds exactly the app's buttons, each once, sorted by order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frame/services/solid_preferences_serialization.h"

namespace {

using nightdial::SolidAppBarActionItem;
using Serialization = nightdial::SolidPreferencesSerialization;

const Serialization::Items& defaults() {
  static const Serialization::Items items = {
      {"fullscreen", "Fullscreen", "fullscreen", false, true, 0},
      {"desktop_clock", "Desktop Clock", "desktop_windows", false, true, 1},
      {"theme", "Theme", "dark_mode", true, true, 2},
  };
  return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto restored = Serialization::parseActionsJson(text, defaults());
  const auto merged = Serialization::mergeRestoredActions(restored, defaults());
  if (merged.size() != defaults().size()) std::abort();
  for (const auto& item : defaults()) {
    if (std::count_if(merged.begin(), merged.end(), [&](const SolidAppBarActionItem& m) { return m.id == item.id; }) !=
        1)
      std::abort();
  }
  if (!std::is_sorted(merged.begin(), merged.end(),
                      [](const SolidAppBarActionItem& a, const SolidAppBarActionItem& b) { return a.order < b.order; }))
    std::abort();
  // What was read stores and reads back as the same list.
  if (Serialization::parseActionsJson(Serialization::actionsToJson(restored), defaults()) != restored) std::abort();
  return 0;
}
