#pragma once

#include <optional>
#include <string>

namespace nightdial {

/// What the "Cannot access secure storage" alert says for an error.
struct SecureStorageErrorContent {
  /// The text above the command box, or the whole text.
  std::string text;
  /// Under snap confinement: the command that grants the keyring, and the
  /// text after it.
  std::optional<std::string> command;
  std::string textAfterCommand;
};

/// The alert's content for `error`, for a program running as the snap
/// `snapName` (empty when not a snap).
SecureStorageErrorContent secureStorageErrorContent(const std::string& error, const std::string& snapName);

}  // namespace nightdial
