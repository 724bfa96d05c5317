#pragma once

#include <gtkmm/button.h>

#include <functional>
#include <string>

#include "frame/views/login/solid_login_button_styles.h"

namespace nightdial {

class MarkdownTooltip;

/// One of the login panel's text buttons: filled with its style's
/// background, its label (size 16, weight 500, letter spacing 2) in the
/// style's foreground, a 1-pixel grey border, corners of radius 8, at least
/// 88 × 48, explained by its markdown tooltip. The accessible name is the
/// label.
class PodButton final : public Gtk::Button {
 public:
  PodButton(const PodButtonStyle& style, std::function<void()> onPressed);

  /// The tooltip that wraps the button: add it where the button goes.
  MarkdownTooltip& withTooltip() { return *_tooltip; }

 private:
  MarkdownTooltip* _tooltip = nullptr;
};

}  // namespace nightdial
