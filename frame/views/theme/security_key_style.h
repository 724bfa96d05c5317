#pragma once

#include <cstdint>

#include "platform/brightness.h"

namespace nightdial {

/// The security key card's own colours for one brightness, as 0xAARRGGBB.
/// The card keeps the same greens in every app theme, so they are a fixed
/// table rather than roles of the app's scheme.
struct SecurityKeyColours {
  /// Behind the card when it fills a page.
  std::uint32_t pageBackground;
  std::uint32_t cardBackground;
  /// The line between the header and the form.
  std::uint32_t separator;
  /// The heading, the Submit button, a logged-in WebID and the text cursor.
  std::uint32_t primary;
  /// The line under the heading.
  std::uint32_t accent;
  /// The message, the field text and Cancel.
  std::uint32_t text;
  /// The labels and the show/hide icons. In the light theme a darker tone
  /// of the standard grey (Material grey 600), which reads at 4.6 : 1 on the
  /// white card; the standard grey itself (2.7 : 1) looked disabled.
  std::uint32_t labelGrey;
  /// "Not logged in".
  std::uint32_t notLoggedIn;

  static const SecurityKeyColours& forBrightness(Brightness brightness) {
    static constexpr SecurityKeyColours light{0xFFF5F5F5, 0xFFFFFFFF, 0xFFE0E0E0, 0xFF2E7D32,
                                              0xFF4CAF50, 0xFF212121, 0xFF757575, 0xFFF44336};
    static constexpr SecurityKeyColours dark{0xFF1E1E1E, 0xFF2D2D2D, 0xFF424242, 0xFF66BB6A,
                                             0xFF81C784, 0xFFE0E0E0, 0xFF9E9E9E, 0xFFF44336};
    return brightness == Brightness::dark ? dark : light;
  }
};

/// The style classes of the security key card, styled by the app's style
/// sheet from the table above for the active theme's brightness.
namespace securityKeyClass {
/// The page a full-screen card sits on.
inline constexpr const char* page = "nightdial-key-page";
inline constexpr const char* card = "nightdial-key-card";
inline constexpr const char* separator = "nightdial-key-separator";
inline constexpr const char* heading = "nightdial-key-heading";
inline constexpr const char* accentLine = "nightdial-key-accent-line";
/// "Currently logged in as:".
inline constexpr const char* label = "nightdial-key-label";
/// The WebID, and with `notLoggedIn` the text that stands for none.
inline constexpr const char* webId = "nightdial-key-webid";
inline constexpr const char* notLoggedIn = "nightdial-key-not-logged-in";
inline constexpr const char* body = "nightdial-key-body";
/// A field: its label above, its text box, the show/hide toggle and the
/// error below.
inline constexpr const char* field = "nightdial-key-field";
inline constexpr const char* fieldLabel = "nightdial-key-field-label";
inline constexpr const char* fieldError = "nightdial-key-field-error";
inline constexpr const char* toggle = "nightdial-key-toggle";
inline constexpr const char* cancel = "nightdial-key-cancel";
inline constexpr const char* submit = "nightdial-key-submit";
}  // namespace securityKeyClass

}  // namespace nightdial
