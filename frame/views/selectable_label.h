#pragma once

namespace Gtk {
class Label;
}  // namespace Gtk

namespace nightdial {

/// Makes `label`'s text selectable (to copy it), with a selection that
/// leaves with the focus: GTK selects the whole text when Tab reaches the
/// label and keeps it highlighted after the focus has moved on, which reads
/// as if the label still had the focus.
void makeSelectable(Gtk::Label& label);

}  // namespace nightdial
