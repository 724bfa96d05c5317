#pragma once

#include <string>

namespace Gtk {
class Label;
}

namespace nightdial {

/// Sets Pango `markup` that may hold links (<a href>) on `label`, the way a
/// screen reader should meet them: each link's accessible is named after
/// the text it shows, and the links are let go of as the label is
/// destroyed.
///
/// GTK gives each link of a label an accessible of its own, which holds the
/// label's accessible as its parent while the label's accessible holds it.
/// Neither is freed while both stay, so after the label is destroyed an
/// assistive technology's walk of the tree still meets the pair, and both
/// answer without a state set (a burst of GLib criticals on every walk).
/// Emptying the label while it is still whole drops the links, and with them
/// the cycle.
void setLinkMarkup(Gtk::Label& label, const std::string& markup);

}  // namespace nightdial
