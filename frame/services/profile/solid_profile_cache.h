#pragma once

#include <optional>
#include <string>

namespace nightdial {

class SolidProfileNotifier;

/// The profile kept on the device, in the key-value store beside the
/// preferences (which replaces its file atomically): the name and the
/// avatar's Base64 under the owner's WebID, or "local" without a login.
/// UI thread only.
class SolidProfileCache {
 public:
  static constexpr const char* nameKeyPrefix = "hearthkit_profile_name_";
  static constexpr const char* avatarKeyPrefix = "hearthkit_profile_avatar_";
  static constexpr const char* localOwner = "local";

  static SolidProfileCache& instance();

  /// Fills what the notifier lacks (avatar, name) from the stored values of
  /// `owner` (none: "local"), and remembers the owner. A stored avatar that
  /// is not Base64 is logged and left in the store.
  void prime(SolidProfileNotifier& notifier, const std::optional<std::string>& owner);
  /// Stores the non-blank name (the non-empty bytes), else removes the key.
  void writeDisplayName(const std::optional<std::string>& name, const std::optional<std::string>& owner);
  void writeAvatar(const std::optional<std::string>& bytes, const std::optional<std::string>& owner);
  /// Removes the avatar and the name of `webId`, else of the owner cached
  /// last; nothing without either.
  void clear(const std::optional<std::string>& webId = std::nullopt);

  const std::optional<std::string>& owner() const { return _owner; }

  static std::string nameKey(const std::optional<std::string>& owner);
  static std::string avatarKey(const std::optional<std::string>& owner);

 private:
  SolidProfileCache() = default;
  void remember(const std::optional<std::string>& owner);
  std::optional<std::string> _owner;
};

/// Standard Base64 of bytes, and back. decodeBase64 answers none for a
/// text that is not padded standard Base64 (GLib's decoder skips what it
/// does not know, so the text is checked first).
std::string encodeBase64(const std::string& bytes);
std::optional<std::string> decodeBase64(const std::string& text);

}  // namespace nightdial
