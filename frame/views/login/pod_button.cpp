/*
 * Builds a GTK button from a style record, with the colours set through widget CSS and the press
 * passed to a callback that may be empty. The tooltip widget is made around the finished button,
 * and both expand, so they fill their grid cell together.
 */
#include "frame/views/login/pod_button.h"

#include <gtkmm/label.h>

#include "frame/views/markdown_tooltip.h"
#include "frame/views/widget_style.h"

namespace nightdial {

PodButton::PodButton(const PodButtonStyle& style, std::function<void()> onPressed) {
  set_name("pod-button");
  auto* label = Gtk::make_managed<Gtk::Label>(style.text);
  add(*label);
  set_size_request(88, 48);
  set_hexpand(true);
  get_accessible()->set_name(style.text);
  // The theme's background image would be painted over the colour, so it is switched off.
  setWidgetCss(*this, "background-image: none; background-color: " + cssColour(argb(style.background)) +
                          "; border: 1px solid " + cssColour(argb(0xFFBDBDBD)) +
                          "; border-radius: 8px; padding: 12px 16px; box-shadow: none;");
  setWidgetCss(*label, "color: " + cssColour(argb(style.foreground)) +
                           "; font-size: 16px; font-weight: 500; letter-spacing: 2px;");
  signal_clicked().connect([onPressed = std::move(onPressed)] {
    if (onPressed) onPressed();
  });
  _tooltip = Gtk::make_managed<MarkdownTooltip>(*this, style.tooltip);
  _tooltip->set_hexpand(true);
}

}  // namespace nightdial
