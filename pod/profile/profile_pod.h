#pragma once

#include <optional>
#include <string>

namespace nightdial {

/// What a read of one profile document found.
struct ProfileDocumentRead {
  /// Whether the document exists in the Pod.
  bool exists = false;
  /// The value read from it (the name, or the picture's bytes); none when
  /// the document holds none.
  std::optional<std::string> value;
};

/// The profile's documents in the app's profile folder of the Pod of the
/// current login. Blocking; safe to call from several threads at once.
/// Failures throw the Pod exception types or the read's own error.
class ProfilePod {
 public:
  /// App-relative paths of the two documents.
  static constexpr const char* displayNamePath = "profile/display-name.ttl";
  static constexpr const char* avatarPath = "profile/avatar.ttl";

  static std::string folderUrl();
  static std::string displayNameUrl();
  static std::string avatarUrl();

  /// Creates the profile folder when it is missing, and its access list
  /// (public read when `publicRead`) when that is missing.
  static void ensureFolder(bool publicRead);
  /// Replaces the folder's access list: owner only, or with public read.
  /// Before it gives public read, a document still stored encrypted is
  /// rewritten in plain (its key then goes); when it cannot be decrypted
  /// (no security key) the list is left as it was and a message says so:
  /// ciphertext is never published as a public profile.
  static void writeFolderAcl(bool publicRead);

  /// Whether the stored profile is encrypted: judged by display-name.ttl
  /// when it exists, else by avatar.ttl; none when neither exists.
  static std::optional<bool> detectEncrypted();

  /// The display name (decrypted when stored encrypted). A document that is
  /// not Turtle throws TurtleParseError.
  static ProfileDocumentRead readDisplayName();
  /// The picture's bytes. A document that is not Turtle throws
  /// TurtleParseError; a photo whose Base64 does not decode throws.
  static ProfileDocumentRead readAvatar();

  /// Writes the document for the current WebID, replacing it, encrypted
  /// when `encrypted`; no access list of its own (the folder's applies). A
  /// document written in plain loses its individual key.
  static void writeDisplayName(const std::string& name, bool encrypted);
  static void writeAvatar(const std::string& png, bool encrypted);

  /// Deletes avatar.ttl and then its access list, each when it exists.
  static void deleteAvatar();
};

}  // namespace nightdial
