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

 private:
  SolidLoginStatusNotifier() = default;
  std::optional<std::string> _webId;
  bool _refreshing = false;
  Lifetime _lifetime;
};

}  // namespace nightdial
