#pragma once

#include <gtkmm.h>

namespace nightdial {

/// The looks the navigation widgets share.
class SolidNavStyle {
 public:
  /// Shows `widget` (an icon or a label) in the theme's primary colour, or
  /// back in the colour it inherits.
  static void setPrimary(Gtk::Widget& widget, bool primary);
  /// A label of `points` size, bold or not.
  static void setLabelFont(Gtk::Label& label, int points, bool bold);
};

}  // namespace nightdial
