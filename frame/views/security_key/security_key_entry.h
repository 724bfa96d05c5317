#pragma once

#include "frame/base/widget_context.h"

namespace nightdial {

/// The menus' "Security Key" entry: the way to give the key after the card
/// was cancelled. Asks for the key on the card over `context`'s page when
/// the device holds none for the Pod of the login; when one is held, says
/// so in a message.
void giveSecurityKey(const WidgetContext& context);

inline constexpr const char* securityKeyEntryLabel = "Security Key";
inline constexpr const char* securityKeyEntryTooltip =
    "**Security Key**\n\nEnter the security key that encrypts your data in the Pod, if you skipped it when you "
    "logged in.";
inline constexpr const char* securityKeyHeldMessage = "Your security key is already set on this device.";

}  // namespace nightdial
