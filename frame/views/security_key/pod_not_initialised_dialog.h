#pragma once

#include <gtkmm.h>

#include "frame/base/widget_context.h"

namespace nightdial {

/// The alert shown when the Pod of the login has no encryption keys for the
/// app: "Pod Not Initialised", what that means and what to do, and "OK",
/// which closes it.
class PodNotInitialisedDialog {
 public:
  static constexpr const char* title = "Pod Not Initialised";
  static constexpr const char* text =
      "Your Pod does not appear to be initialised for this app — its encryption keys were not found on the "
      "server.\n\nPlease log out and log in again to run the setup and re-initialise your Pod.";

  /// Shows the alert over the window of `context` (or on its own when that
  /// has gone).
  static void show(const WidgetContext& context);
  /// The alert while it is open, else null.
  static Gtk::MessageDialog* current();
};

}  // namespace nightdial
