#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/async.h"
#include "platform/notifier.h"

namespace nightdial {

/// The process-wide login state: the WebID of the user logged in, or none.
/// The app bar, the status bar and the drawer follow it. UI thread only.
class SolidLoginStatusNotifier : public Notifier {
 public:
  /// The one instance, made on first use.
  static SolidLoginStatusNotifier& instance();

  const std::optional<std::string>& webId() const { return _webId; }
  /// A WebID is set and not empty.
  bool isLoggedIn() const { return _webId && !_webId->empty(); }

  /// Reads the stored WebID and whether its login is still valid, off the UI
  /// thread; the value becomes the WebID when logged in, else none, and the
  /// listeners hear of a change. While a refresh runs, another one answers
  /// the current value at once. `done` gets the new value. A device that
  /// never stored a login answers none without asking the keyring.
  void refreshStatus(std::function<void(std::optional<std::string>)> done = {});

  /// Clears the WebID (notifying) when one is set.
  void markLoggedOut();

  /// Sets the value as a completed login or refresh would, notifying on a
  /// change. For the login flow after it has read the state itself, and for
  /// tests.
  void setWebId(std::optional<std::string> webId);

  /// Whether the secure store could not be read when the stored login was
  /// looked for (the keyring is locked, gone or did not answer in time): the
  /// app then runs as on a device that never logged in, and the status bar
  /// says why and offers to try again.
  bool secureStoreUnavailable() const { return _secureStoreUnavailable; }
  /// Records that the secure store could not be read (notifying on a change).
  void noteSecureStoreUnavailable();
  /// Tries the secure store again as the user asked: the keyring's unlock
  /// prompt when it is locked, then the stored login's restore. Success (a
  /// login restored or none stored) clears the note and sets the WebID; a
  /// keyring that still cannot be read keeps the note. `done` gets whether
  /// the secure store could be read. Ignored while one runs.
  void retrySecureStore(std::function<void(bool)> done = {});
  bool retryingSecureStore() const { return _retrying; }

  /// Whether a failure the login side gave (its text, or a call that did
  /// not answer in time) is the secure store's.
  static bool isSecureStoreProblem(std::exception_ptr error);

  /// Back to the state at start (no WebID, nothing noted), for tests.
  void resetForTests();

 private:
  SolidLoginStatusNotifier() = default;
  void setSecureStoreUnavailable(bool value);
  std::optional<std::string> _webId;
  bool _refreshing = false;
  bool _secureStoreUnavailable = false;
  bool _retrying = false;
  Lifetime _lifetime;
};

}  // namespace nightdial
