#pragma once

#include <optional>

namespace nightdial {

/// The page last selected, remembered in the preferences store.
class SolidScaffoldLastIndex {
 public:
  static constexpr const char* key = "hearthkit_last_menu_index";

  /// The stored index when it names one of `count` pages; none when nothing
  /// is stored, the value is negative or not below `count`, or the read
  /// fails (logged).
  static std::optional<int> load(int count);

  /// Stores `index`; a failure is logged and the selection simply is not
  /// remembered.
  static void save(int index);
};

}  // namespace nightdial
