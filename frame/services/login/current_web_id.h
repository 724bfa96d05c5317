#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/async.h"

namespace nightdial {

/// Why the WebID could not be read: the error's text, and whether the
/// secure store was the cause (isSecureStoreFailure). Reads as its text.
struct WebIdReadError {
  std::string text;
  bool secureStore = false;
  operator const std::string&() const { return text; }
};

/// How much of the stored login a reader wants to know.
enum class WebIdQuery {
  /// The stored WebID, whether or not its login is still valid.
  stored,
  /// The stored WebID only while its login is held (not expired).
  loggedIn,
};

/// Reads the current login's WebID off the UI thread, within the keyring's
/// time limit, and hands it to `onDone` on the main loop while `alive` has
/// not expired: none when there is no stored WebID, it is empty, or (for
/// `loggedIn`) its login is not held. A device that never stored a login
/// answers none on the next turn of the main loop without asking the
/// keyring. A failure (the keyring, the time limit) goes to `onError`.
void loadCurrentWebId(WebIdQuery query, std::function<void(std::optional<std::string>)> onDone,
                      std::function<void(const WebIdReadError& error)> onError, std::weak_ptr<void> alive);

}  // namespace nightdial
