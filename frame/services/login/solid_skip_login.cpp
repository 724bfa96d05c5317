/*
 * Decides once per run whether the login page is skipped, and stores a later choice relative to
 * the default recorded then.
 */
#include "frame/services/login/solid_skip_login.h"

#include "platform/prefs_store.h"
#include "platform/services.h"

namespace nightdial {

bool SolidSkipLogin::atStartup(bool defaultSkip, bool continueVisible) {
  if (_ranAtStartup) return false;
  _ranAtStartup = true;
  if (!continueVisible && !defaultSkip) return false;
  _defaultSkip = defaultSkip;
  _skipping = prefsStore().getBool(key).value_or(defaultSkip);
  return _skipping;
}

void SolidSkipLogin::setSkipping(bool value) {
  _skipping = value;
  // An absent key follows the app's default, even one changed later; without a recorded default
  // the value is stored.
  if (_defaultSkip && value == *_defaultSkip) {
    prefsStore().remove(key);
  } else {
    prefsStore().setBool(key, value);
  }
}

void SolidSkipLogin::resetForTests() {
  _ranAtStartup = false;
  _defaultSkip.reset();
  _skipping = false;
}

}  // namespace nightdial
