#include "frame/views/theme/theme_tooltip.h"

#include <sstream>

#include "platform/trim.h"

namespace nightdial {
namespace {
const char* const markdownKey = "nightdial-markdown-tooltip";

}  // namespace

std::string plainTooltipText(const std::string& markdown) {
  std::string text;
  for (std::size_t i = 0; i < markdown.size(); ++i) {
    if (markdown.compare(i, 2, "**") == 0) {
      ++i;
      continue;
    }
    text += markdown[i];
  }
  std::istringstream lines(text);
  std::string line, out;
  bool first = true;
  while (std::getline(lines, line)) {
    const auto start = line.find_first_not_of(" \t");
    if (!first) out += '\n';
    out += start == std::string::npos ? "" : line.substr(start);
    first = false;
  }
  return trimmed(out);
}

void attachThemeTooltip(Gtk::Widget& widget, const std::string& markdown) {
  // The widget owns this copy: g_free runs when the data is replaced or the widget is finalised.
  g_object_set_data_full(G_OBJECT(widget.gobj()), markdownKey, g_strdup(markdown.c_str()), g_free);
  widget.set_tooltip_text(plainTooltipText(markdown));
}

std::string markdownTooltipOf(Gtk::Widget& widget) {
  const auto* text = static_cast<const char*>(g_object_get_data(G_OBJECT(widget.gobj()), markdownKey));
  return text ? text : "";
}

}  // namespace nightdial
