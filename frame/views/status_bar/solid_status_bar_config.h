#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Gtk {
class Widget;
}

namespace nightdial {

/// The Solid server the status bar shows.
struct SolidServerInfo {
  /// Scheme and host of the user's WebID: the server's address.
  std::string serverUrl;
  /// The WebID as the frame shows it (formatWebIdForDisplay).
  std::string label;

  /// The server of `webId`: its parsed server address; for a WebID that does
  /// not parse, the part before the first path ("scheme://host" of
  /// "scheme://host/path"), or the text itself when it holds fewer than two
  /// "/".
  static SolidServerInfo fromWebId(const std::string& webId);

  std::string tooltipText() const;

  bool operator==(const SolidServerInfo&) const = default;
};

/// What a tap on the login state does; `context` is the element tapped.
using SolidLoginTap = std::function<void(Gtk::Widget& context)>;

/// The login state the status bar shows.
struct SolidLoginStatus {
  std::optional<std::string> webId;
  /// None: the frame's login/logout action.
  SolidLoginTap onTap;

  bool isLoggedIn() const { return webId && !webId->empty(); }
  std::string displayText() const { return isLoggedIn() ? "Logged In" : "Not Logged In"; }
  std::string loggedInTooltipContent() const;
  std::string tooltipText() const;
};

/// A problem the status bar names beside the login state, with a button
/// that tries again.
struct SolidStatusNotice {
  std::string text;
  /// What "Retry" does; none: no button.
  std::function<void()> onRetry;
  /// While the retry runs the button is insensitive.
  bool retrying = false;
};

/// The layouts of the status bar by width, in this order; the bar shows
/// the medium and the wide one.
enum class SolidStatusBarLayout { narrow, medium, wide };

/// Below 600 narrow, from 600 medium, from 800 wide.
SolidStatusBarLayout statusBarLayoutFor(double width);

struct SolidStatusBarInsets {
  double left = 16;
  double top = 0;
  double right = 16;
  double bottom = 0;
};

/// What the status bar shows and how high it is.
struct SolidStatusBarConfig {
  std::optional<SolidServerInfo> serverInfo;
  SolidLoginStatus loginStatus;
  /// Shown before the login state when set.
  std::optional<SolidStatusNotice> notice;
  double mediumHeight = 56;
  double wideHeight = 40;
  SolidStatusBarInsets contentInsets;
};

}  // namespace nightdial
