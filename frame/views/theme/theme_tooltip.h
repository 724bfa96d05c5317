#pragma once

#include <gtkmm.h>

#include <string>

namespace nightdial {

/// Gives `widget` the markdown tooltip `markdown`, shown after a second.
/// Until the frame's own markdown tooltip is in place, this shows the text
/// as GTK's plain tooltip with the markdown marks taken out; the raw text is
/// kept on the widget (markdownTooltipOf) for the switch-over and for tests.
void attachThemeTooltip(Gtk::Widget& widget, const std::string& markdown);

/// The markdown given to attachThemeTooltip, or "" when none.
std::string markdownTooltipOf(Gtk::Widget& widget);

/// `markdown` as plain text: "**" marks removed, each line's indentation
/// dropped, white space at both ends trimmed.
std::string plainTooltipText(const std::string& markdown);

}  // namespace nightdial
