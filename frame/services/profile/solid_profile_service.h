#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "frame/services/profile/solid_profile_notifier.h"
#include "platform/async.h"
#include "platform/notifier.h"

namespace nightdial {

/// The profile in the Pod: loads it into the profile notifier (from the
/// device cache at once, from the Pod when it answers), saves the name and
/// the picture, deletes the picture and switches between a private
/// (encrypted) and a public (plain Turtle, public read) profile. Without a
/// login the profile lives only on the device, under "local". The Pod work
/// runs on the login side, off the UI thread; results of a load are dropped
/// when the owner changed meanwhile. UI thread only.
class SolidProfileService {
 public:
  static constexpr const char* privacyKeyPrefix = "hearthkit_profile_privacy_";

  /// Told when an operation has finished: null on success, else the failure.
  using Done = std::function<void(std::exception_ptr error)>;

  static SolidProfileService& instance();

  /// Loads the profile of the current owner (the WebID while logged in,
  /// else none). With `ifOwnerChanged`, nothing happens when that owner's
  /// profile is already loaded. `done` runs when every read has answered.
  void loadProfile(bool ifOwnerChanged = false, std::function<void()> done = {});
  /// Makes sure the profile folder and its access list exist (once per
  /// login).
  void ensureProfileFolder(Done done = {});
  /// Stores the name (the picture) in the Pod while logged in, then shows
  /// and caches it.
  void saveDisplayName(std::string name, Done done = {});
  void saveAvatar(std::string bytes, Done done = {});
  /// Deletes the picture from the Pod while logged in, then from the
  /// notifier and the cache.
  void deleteAvatar(Done done = {});
  /// Rewrites both documents and the folder's access list in the new form.
  /// Only while logged in and when the value differs.
  void setPrivacy(SolidProfilePrivacy privacy, Done done = {});
  /// Forgets the loaded profile (after a logout): the notifier, the state
  /// and the device cache of the owner.
  void clearCache();

  /// The owner key of the loaded profile: the WebID, "" without a login,
  /// none before the first load.
  const std::optional<std::string>& loadedOwner() const { return _loadedOwner; }
  bool folderReady() const { return _folderReady; }

  /// The stored privacy of `webId` ("public" is public, anything else
  /// private).
  static SolidProfilePrivacy storedPrivacy(const std::string& webId);

 private:
  SolidProfileService() = default;
  void withOwner(std::function<void(std::optional<std::string>)> then);
  void ensureFolderFor(const std::string& webId, Done done);
  void syncPrivacyFromPod(const std::string& webId, int generation, std::function<void()> done);
  void loadDisplayName(const std::string& webId, int generation, std::function<void()> done);
  void loadAvatar(const std::string& webId, int generation, std::function<void()> done);
  void persistPrivacy(const std::string& webId, SolidProfilePrivacy privacy);

  /// Reads the profile again once a security key becomes available: a
  /// private profile cannot be read without it.
  void followSecurityKey();

  bool _folderReady = false;
  bool _keyHeld = false;
  Subscription _keySubscription;
  std::optional<std::string> _loadedOwner;
  /// Counts owner changes, so that an answer for an earlier owner is dropped.
  int _generation = 0;
  Lifetime _lifetime;
};

}  // namespace nightdial
