#pragma once

#include <gtkmm.h>

namespace nightdial {

/// The root of the app's widget tree.
class App {
 public:
  /// A new root, owned by its container (Gtk::manage).
  static Gtk::Widget* build();
};

}  // namespace nightdial
