#pragma once

#include <string>

#include "frame/base/widget_context.h"

namespace Gtk {
class Widget;
}

namespace nightdial {

/// A grey message box for a page: `text` in white 15-point type, wrapping and
/// aligned to the start, on the theme's message grey (MessageTheme) with corners of radius 20 and an inner
/// space of 20, with an outer space left and right of 1 % of the width of
/// the window it is shown in (followed as the window is resized). The widget
/// is managed: the container it is added to owns it. `context` is the screen
/// that builds it; the box measures the window it ends up in.
Gtk::Widget* buildMsgBox(const WidgetContext& context, const std::string& text);

}  // namespace nightdial
