#include "frame/views/login/pod_button.h"

#include <gtkmm/label.h>

#include "frame/views/markdown_tooltip.h"
#include "frame/views/theme/login_screen_style.h"

namespace nightdial {

PodButton::PodButton(const PodButtonStyle& style, std::function<void()> onPressed) {
  set_name("pod-button");
  auto* label = Gtk::make_managed<Gtk::Label>(style.text);
  add(*label);
  set_size_request(88, 48);
  set_hexpand(true);
  get_accessible()->set_name(style.text);
  get_style_context()->add_class(loginScreenClass::button);
  if (style.accented) get_style_context()->add_class(loginScreenClass::accentButton);
  signal_clicked().connect([onPressed = std::move(onPressed)] {
    if (onPressed) onPressed();
  });
  _tooltip = Gtk::make_managed<MarkdownTooltip>(*this, style.tooltip);
  _tooltip->set_hexpand(true);
}

}  // namespace nightdial
