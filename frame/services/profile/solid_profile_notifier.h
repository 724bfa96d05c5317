#pragma once

#include <optional>
#include <string>

#include "platform/notifier.h"

namespace nightdial {

/// Whether the profile is kept encrypted or as plain linked data in the Pod.
enum class SolidProfilePrivacy { private_, public_ };

/// The profile as the screens show it: the avatar picture's bytes (PNG or
/// JPEG), the display name, whether a load runs and the privacy. One per
/// run (`solidProfileNotifier()`). UI thread only.
class SolidProfileNotifier : public Notifier {
 public:
  const std::optional<std::string>& avatar() const { return _avatar; }
  const std::optional<std::string>& displayName() const { return _displayName; }
  bool isLoading() const { return _isLoading; }
  SolidProfilePrivacy privacy() const { return _privacy; }

  /// The name is present and not blank after trimming.
  bool hasDisplayName() const;
  /// The picture is present and not empty.
  bool hasAvatar() const { return _avatar && !_avatar->empty(); }

  /// Set and notify, always.
  void setDisplayName(std::optional<std::string> name);
  void setAvatar(std::optional<std::string> bytes);
  /// Notify only on a change.
  void setLoading(bool loading);
  void setPrivacy(SolidProfilePrivacy privacy);
  /// No avatar, no name, not loading, private; notifies.
  void clear();

 private:
  std::optional<std::string> _avatar;
  std::optional<std::string> _displayName;
  bool _isLoading = false;
  SolidProfilePrivacy _privacy = SolidProfilePrivacy::private_;
};

/// The one profile notifier, made on first use.
SolidProfileNotifier& solidProfileNotifier();

}  // namespace nightdial
