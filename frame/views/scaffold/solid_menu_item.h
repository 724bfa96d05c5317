#pragma once

#include <gtkmm.h>

#include <functional>
#include <string>

namespace nightdial {

/// One page of the scaffold, given by the app.
struct SolidMenuItem {
  /// The page's name in the rail, the bottom bar and the drawer.
  std::string title;
  /// The Material icon name.
  std::string icon;
  /// Makes the page (a managed widget). Called once, when the page is first
  /// needed; the scaffold keeps it for its whole life.
  std::function<Gtk::Widget*()> child;
  /// Markdown tooltip of the page's icon in the rail and the bottom bar.
  std::string tooltip;
};

}  // namespace nightdial
