#pragma once

#include <string>

#include "frame/base/widget_context.h"

namespace Gtk {
class Widget;
}

namespace nightdial {

/// The wizard's welcome block: a green circle with a white add-to-list icon
/// (set-up) or system-update icon (update), the three title lines, the
/// WebID beside a person icon (when not empty) and the grey message box
/// explaining the set-up or the update. Managed: the container it is added
/// to owns it. `context` is the screen that builds it.
Gtk::Widget* initialSetupWelcome(const WidgetContext& context, const std::string& app, const std::string& webId,
                                 bool isUpdate, const std::string& server);

}  // namespace nightdial
