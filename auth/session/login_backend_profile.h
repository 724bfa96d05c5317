#pragma once

#include <optional>
#include <string>

namespace nightdial {

/// One profile document of the Pod as the frame receives it.
struct ProfileFileRead {
  /// Whether the document exists.
  bool exists = false;
  /// The display name, or the picture's bytes; none when the document
  /// holds none.
  std::optional<std::string> value;
};

/// How the stored profile is kept in the Pod, judged by its documents.
enum class ProfileStorage {
  none,       ///< neither document exists
  plain,      ///< stored as plain Turtle
  encrypted,  ///< stored encrypted
};

}  // namespace nightdial
