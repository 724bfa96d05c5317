#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nightdial {

/// Restores the stored login without the browser, off the UI thread, within
/// the keyring's time limit. A restored session is remembered as a login's
/// WebID is (the next start knows this device holds a login) and becomes the
/// login state; a keyring that cannot be read is noted, so that it is not
/// asked again at this start. `then` gets whether a session was restored,
/// on the main loop, while `alive` has not expired. UI thread.
void restoreStoredSession(std::weak_ptr<void> alive, std::function<void(bool restored)> then);

/// Starts the login side's background preparation (discovery and the
/// client's registration) for a login that may come. UI thread.
void prewarmLoginSide(const std::string& clientId, const std::vector<std::string>& redirectUris);

/// Whether a start that shows the app at once is still restoring the stored
/// login behind it: what needs to know who is logged in (the security key's
/// status) waits for the restore, which asks for it once it has answered.
/// UI thread.
bool startupRestorePending();
void setStartupRestorePending(bool pending);

}  // namespace nightdial
