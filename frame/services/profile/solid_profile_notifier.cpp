/*
 * Holds the profile state that screens listen to. Each setter stores its value before it notifies,
 * so a listener that reads back during the notification already sees the new value.
 */
#include "frame/services/profile/solid_profile_notifier.h"

#include "platform/trim.h"

namespace nightdial {

// A name made only of blanks counts as absent here, although displayName() still returns it
// unchanged.
bool SolidProfileNotifier::hasDisplayName() const { return _displayName && !trimmed(*_displayName).empty(); }

void SolidProfileNotifier::setDisplayName(std::optional<std::string> name) {
  _displayName = std::move(name);
  notifyListeners();
}

void SolidProfileNotifier::setAvatar(std::optional<std::string> bytes) {
  _avatar = std::move(bytes);
  notifyListeners();
}

void SolidProfileNotifier::setLoading(bool loading) {
  if (_isLoading == loading) return;
  _isLoading = loading;
  notifyListeners();
}

void SolidProfileNotifier::setPrivacy(SolidProfilePrivacy privacy) {
  if (_privacy == privacy) return;
  _privacy = privacy;
  notifyListeners();
}

void SolidProfileNotifier::clear() {
  // The fields are reset directly instead of through the setters, so listeners get one
  // notification, with all four already cleared.
  _avatar.reset();
  _displayName.reset();
  _isLoading = false;
  _privacy = SolidProfilePrivacy::private_;
  notifyListeners();
}

SolidProfileNotifier& solidProfileNotifier() {
  // Never destroyed: screens may still unsubscribe while the program ends.
  static auto* notifier = new SolidProfileNotifier();
  return *notifier;
}

}  // namespace nightdial
