#include "frame/views/app_bar/solid_app_bar_ordered_actions_builder.h"

#include <algorithm>

#include "frame/views/app_bar/solid_about_button.h"
#include "frame/views/app_bar/solid_app_bar_actions_manager.h"
#include "frame/base/solid_app_bar_button_ids.h"
#include "frame/views/icons/material_icon.h"
#include "frame/views/markdown_tooltip.h"
#include "frame/views/theme/theme_tooltip.h"
#include "frame/views/theme/solid_theme_toggle_helpers.h"

namespace nightdial {

// The result is the tooltip wrapper around the button, so the caller places the wrapper and not
// the button.
Gtk::Widget* SolidAppBarOrderedActionsBuilder::buildActionButton(const SolidAppBarAction& action) {
  auto* button = Gtk::manage(new Gtk::Button());
  button->set_relief(Gtk::RELIEF_NONE);
  button->get_style_context()->add_class("image-button");
  button->add(*Gtk::manage(new MaterialIcon(action.icon, 22)));
  button->set_size_request(40, 40);
  button->set_valign(Gtk::ALIGN_CENTER);
  // Round like the other icon buttons (the theme's app-bar rule): 8 inside
  // on every side around the 22 icon.
  button->get_accessible()->set_name(action.accessibleName);
  // The handler hangs on the button's own signal, so the plain pointer it holds is valid while it
  // runs. The callback is copied, so the action need not outlive this call; with an empty one a
  // click does nothing.
  button->signal_clicked().connect([button, onPressed = action.onPressed] {
    if (onPressed) onPressed(*button);
  });
  auto* tooltip = Gtk::manage(new MarkdownTooltip(*button, action.tooltip));
  tooltip->set_valign(Gtk::ALIGN_CENTER);
  tooltip->show_all();
  return tooltip;
}

Gtk::Widget* SolidAppBarOrderedActionsBuilder::buildThemeToggle(ThemeMode themeMode,
                                                                const std::function<void()>& onToggleTheme) {
  auto* button = SolidThemeToggleHelpers::buildThemeToggleButton(themeMode, onToggleTheme);
  // The toggle names the move it makes; on the bar a screen reader
  // announces what the button is, as it does for the other buttons.
  button->get_accessible()->set_name("Theme");
  // The markdown tooltip of the current mode, shown after a second.
  auto* tooltip = Gtk::manage(new MarkdownTooltip(*button, markdownTooltipOf(*button)));
  tooltip->set_valign(Gtk::ALIGN_CENTER);
  tooltip->show_all();
  return tooltip;
}

std::vector<SolidAppBarButton> SolidAppBarOrderedActionsBuilder::build(const SolidAboutConfig& aboutConfig,
                                                                       const SolidAppBarConfig& config,
                                                                       ThemeMode themeMode,
                                                                       const std::function<void()>& onToggleTheme,
                                                                       double width) {
  const bool narrow = width < config.narrowScreenThreshold;
  // Making the widget is put off until the candidate is known to stay on the bar: a managed widget
  // is freed by its container, and one made for a skipped candidate would never get a container.
  struct Candidate {
    std::string id;
    long long defaultOrder;
    std::function<Gtk::Widget*()> make;
  };
  std::vector<Candidate> candidates;
  candidates.push_back({SolidAppBarButtonIds::themeToggle, SolidAppBarButtonIds::themeToggleOrder,
                        [&] { return buildThemeToggle(themeMode, onToggleTheme); }});
  for (std::size_t n = 0; n < config.actions.size(); ++n) {
    // The index is captured by value because the loop variable has changed by the time make()
    // runs. The references stay valid, as make() is called before build() returns.
    candidates.push_back({SolidAppBarButtonIds::action(n), SolidAppBarButtonIds::actionOrder(n),
                          [&, n] { return buildActionButton(config.actions[n]); }});
  }
  candidates.push_back({SolidAppBarButtonIds::about, SolidAppBarButtonIds::aboutOrder, [&]() -> Gtk::Widget* {
                          auto* button = SolidAboutButton::build(aboutConfig);
                          button->set_valign(Gtk::ALIGN_CENTER);
                          return button;
                        }});

  struct Placed {
    long long order;
    SolidAppBarButton button;
  };
  std::vector<Placed> placed;
  for (const auto& candidate : candidates) {
    const auto settings = SolidAppBarActionsManager::effectiveSettings(candidate.id, candidate.defaultOrder);
    if (!settings.isVisible) continue;
    // On a wide bar a button kept in the overflow menu stays on the bar.
    if (narrow && settings.showInOverflow) continue;
    placed.push_back({settings.order, {candidate.id, candidate.make()}});
  }
  // The sort has to be stable so that equal orders keep the candidate sequence: with orders 2, 1,
  // 1 for the toggle, action_0 and About, the bar shows action_0, About, toggle.
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.order < b.order; });

  std::vector<SolidAppBarButton> buttons;
  for (auto& p : placed) buttons.push_back(std::move(p.button));
  return buttons;
}

}  // namespace nightdial
