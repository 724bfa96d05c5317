#pragma once

#include <cstdint>

#include "platform/brightness.h"

namespace nightdial {

/// The login screen's own colours for one brightness, as 0xAARRGGBB. The
/// screen keeps the same greys in every app theme, so they are a fixed
/// table rather than roles of the app's scheme.
struct LoginScreenColours {
  /// The panel, the column beside the picture and the progress page; the
  /// base of a message's background.
  std::uint32_t background;
  /// The card around the panel; the known-servers list.
  std::uint32_t card;
  std::uint32_t shadow;
  /// The heading; a message's "OK" action.
  std::uint32_t title;
  /// The server text, the checkbox label, "Try another WebID", messages, list
  /// items and the floating label.
  std::uint32_t text;
  /// The server field's label, hint and drop-down arrow.
  std::uint32_t hintText;
  /// The divider under the logo; a message's border.
  std::uint32_t divider;
  /// The server field's underline.
  std::uint32_t inputBorder;
  std::uint32_t versionText;

  static const LoginScreenColours& forBrightness(Brightness brightness) {
    static constexpr LoginScreenColours light{0xFFFFFFFF, 0xFFFFFFFF, 0x73000000, 0xFF000000, 0xFF000000,
                                              0xFF9E9E9E, 0xFF9E9E9E, 0xFF9E9E9E, 0xFF9E9E9E};
    static constexpr LoginScreenColours dark{0xFF121212, 0xFF1E1E1E, 0xDD000000, 0xFFFFFFFF, 0xFFFFFFFF,
                                             0xFF9E9E9E, 0xFF616161, 0xFF757575, 0xFF9E9E9E};
    return brightness == Brightness::dark ? dark : light;
  }
};

/// The panel's text buttons (Login, Register, Continue), the same in both
/// brightnesses: white with black text and a grey border, or the accent.
struct LoginButtonColours {
  std::uint32_t background = 0xFFFFFFFF;
  std::uint32_t text = 0xFF000000;
  std::uint32_t border = 0xFFBDBDBD;
  /// The accented button (this app's Login).
  std::uint32_t accent = 0xFFB2FF59;
};

/// The lock on the dialog that says the secure storage cannot be reached.
struct SecureStorageDialogColours {
  std::uint32_t lock = 0xFFB3261E;
};

/// The icon of a theme toggle: the sun when a press brings the light mode,
/// else the moon.
struct ThemeToggleColours {
  std::uint32_t sun = 0xFFFFC107;
  std::uint32_t moon = 0xFF607D8B;
};

/// The style classes of the login screen, styled by the app's style sheet
/// from the tables above for the active theme's brightness.
namespace loginScreenClass {
/// The progress page and the panel's own colour as `color`, for the
/// column painted beside the picture.
inline constexpr const char* progress = "nightdial-login-progress";
inline constexpr const char* panelColour = "nightdial-login-panel-colour";
/// The card's scroll view and its viewport: see-through, only the card
/// shows.
inline constexpr const char* seeThrough = "nightdial-login-see-through";
inline constexpr const char* card = "nightdial-login-card";
inline constexpr const char* panel = "nightdial-login-panel";
inline constexpr const char* divider = "nightdial-login-divider";
inline constexpr const char* title = "nightdial-login-title";
/// "Stay signed in" and "Try another WebID".
inline constexpr const char* option = "nightdial-login-option";
inline constexpr const char* tryAnother = "nightdial-login-try-another";
inline constexpr const char* version = "nightdial-login-version";
/// The server field: its label (a hint over an empty field, else floating
/// above the text), the text box, the drop-down arrow, the list of known
/// servers (its scroll view, the list and each item).
inline constexpr const char* serverLabel = "nightdial-login-server-label";
inline constexpr const char* serverLabelFloating = "nightdial-login-server-label-floating";
inline constexpr const char* serverEntry = "nightdial-login-server-entry";
inline constexpr const char* serverArrow = "nightdial-login-server-arrow";
inline constexpr const char* serverListFrame = "nightdial-login-server-list-frame";
inline constexpr const char* serverList = "nightdial-login-server-list";
inline constexpr const char* serverItem = "nightdial-login-server-item";
/// A text button of the panel, and the accented one.
inline constexpr const char* button = "nightdial-pod-button";
inline constexpr const char* accentButton = "nightdial-pod-button-accent";
/// The secure storage dialog's lock.
inline constexpr const char* secureStorageLock = "nightdial-secure-storage-lock";
}  // namespace loginScreenClass

/// The icon of a theme toggle (the login screen's, the security key
/// card's), in ThemeToggleColours.
namespace themeToggleClass {
inline constexpr const char* sun = "nightdial-theme-toggle-sun";
inline constexpr const char* moon = "nightdial-theme-toggle-moon";
}  // namespace themeToggleClass

}  // namespace nightdial
