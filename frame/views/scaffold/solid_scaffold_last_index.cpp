#include "frame/views/scaffold/solid_scaffold_last_index.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "platform/log.h"
#include "platform/prefs_store.h"
#include "platform/services.h"

namespace nightdial {
namespace {

PrefsStore& store() {
  auto* s = services().prefs.get();
  if (!s) throw std::runtime_error("no preferences store");
  return *s;
}

}  // namespace

std::optional<int> SolidScaffoldLastIndex::load(int count) {
  try {
    // The store keeps its values in memory once read, so this answers at
    // once and the first page shown is already the remembered one.
    const auto stored = store().getInt(key);
    if (!stored || *stored < 0 || *stored >= count) return std::nullopt;
    return static_cast<int>(*stored);
  } catch (const std::exception& e) {
    debugLog("SolidScaffoldLastIndex", std::string("[SolidScaffoldLastIndex] load failed: ") + e.what());
  }
  return std::nullopt;
}

void SolidScaffoldLastIndex::save(int index) {
  try {
    store().setInt(key, index);
  } catch (const std::exception& e) {
    debugLog("SolidScaffoldLastIndex", std::string("[SolidScaffoldLastIndex] save failed: ") + e.what());
  }
}

}  // namespace nightdial
