#pragma once

#include <string>

namespace nightdial {

/// One of the panel's text buttons: whether it shows, its label, whether it
/// takes the accent colour instead of white (the style sheet's colours) and
/// its markdown tooltip.
struct PodButtonStyle {
  bool visible = true;
  std::string text;
  bool accented = false;
  std::string tooltip;
};

// These add no members but are distinct types, so a Login style can't be passed where a Register
// style is expected. A default-constructed one is visible with an empty label.
struct LoginButtonStyle : PodButtonStyle {};
struct RegisterButtonStyle : PodButtonStyle {};
struct ContinueButtonStyle : PodButtonStyle {};
/// The Info button; never shown on this login screen.
struct InfoButtonStyle {
  bool visible = false;
};
/// Passed on to the security-key screens; holds nothing yet.
struct ChangeKeyButtonStyle {};

/// The markdown tooltips of the panel's controls.
namespace loginTexts {

// Adjacent literals are joined without a separator, so the space before each closing quote keeps
// words apart. A blank line (\n\n) starts a new markdown paragraph.
inline constexpr const char* loginTooltip =
    "\n**Login**\n\nTap here to log in to a Solid server of your choice to access your\nprivate data. If a cached "
    "session exists for the specified server it will be\nreused automatically. If the cached session belongs to a "
    "different server it\nwill be cleared and a fresh browser login will be initiated against the newly\nspecified "
    "server. Otherwise a browser popup will connect you to the specified\nSolid server where you can log in with "
    "your username and password. This app\ndoes not need to know your username or password. The app will use a "
    "token from\nthe server to establish your secure connection.\n\n";

inline constexpr const char* continueTooltip =
    "\n**Continue**\n\nTap here to continue on to the app. If a cached login session\nexists it will be used "
    "automatically. If no cached session is available you\nwill proceed as a guest and may browse publicly "
    "available information. The app\nmay later prompt you to log in to a Solid server when access to your "
    "Data\nVault is required.\n\n";

/// The Register tooltip, naming the list of Pod providers at `providersUrl`.
inline std::string registerTooltip(const std::string& providersUrl) {
  // The address goes in unchanged, between "See " and " for some available". It must stay a
  // std::string, since two plain literals can't be joined with +.
  return "\n**Register**\n\nTap here to connect to your Solid server of choice to register for\nan account. Once you "
         "have an account on any Solid server of choice you will be\nable to save data onto your Data Vault on that "
         "server. Many Solid servers are\navailable, or you can host your own free community supported server. "
         "There are\nfreely available servers, commercial servers, and government run servers\navailable. See " +
         providersUrl + " for some available Solid\nservers.\n\n";
}

inline constexpr const char* closeTooltip =
    "\n        **Close**\n\n        Close the login page and use the app without logging in. Your data\n        "
    "stays on this device. You can log in to your Solid Pod at any time\n        from within the app.\n\n        ";

inline constexpr const char* staySignedInTooltip =
    "**Stay signed in**\n\nWhen ticked, your login session will be cached so you can skip the browser login next "
    "time. Untick to require a fresh login on every launch.";

inline constexpr const char* serverFieldTooltip =
    "\n**Solid Server**\n\nThis text field contains the Solid server you will connect to\nwhere your data is hosted. "
    "It is also used as the base of the URI (Uniform\nResource Identifier) that will be used for your WebID. A WebID "
    "is a\ndecentralised identity that allows you to have a globally unique identifier for\nyour data store.\n\n";

// Each text names the mode a press leads to, not the current one.
inline constexpr const char* themeToDark = "**Theme**\n\nSwitch to Dark Mode.";
inline constexpr const char* themeToLight = "**Theme**\n\nSwitch to Light Mode.";
inline constexpr const char* themeToSystem = "**Theme**\n\nSwitch to System Mode.";

}  // namespace loginTexts

/// The frame's default Continue style: hidden, "Continue".
inline ContinueButtonStyle defaultContinueButtonStyle() {
  // A bare ContinueButtonStyle would be visible and unlabelled, so visibility, label and tooltip
  // are all set here, while the colours keep the base defaults. The result is returned by value,
  // so changing it affects no other caller.
  ContinueButtonStyle style;
  style.visible = false;
  style.text = "Continue";
  style.tooltip = loginTexts::continueTooltip;
  return style;
}

}  // namespace nightdial
