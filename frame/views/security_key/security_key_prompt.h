#pragma once

#include <functional>
#include <memory>

#include "frame/base/widget_context.h"

namespace nightdial {

class Page;

/// The name of the prompt card's one field.
inline constexpr const char* securityKeyFieldKey = "security_key";

/// Makes sure a verified security key is held for the Pod of the current
/// login, asking the user for it on a card pushed over `context`'s page when
/// the Pod has keys and the device holds none (from a dialog, the same card
/// in a modal window over that dialog); answers through `done` (on
/// the UI thread) whether a key is held afterwards. A Pod without a key
/// file gets the "Pod Not Initialised" alert instead, and the answer no.
/// Nothing here blocks the UI thread: every question goes to the login
/// side on a thread of its own.
void getKeyFromUserIfRequired(const WidgetContext& context, std::function<std::unique_ptr<Page>()> firstScreen,
                              std::function<void(bool hasKey)> done);

}  // namespace nightdial
