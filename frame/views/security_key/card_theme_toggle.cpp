#include "frame/views/security_key/card_theme_toggle.h"

#include "frame/views/icons/material_icon.h"
#include "frame/views/login/solid_login_button_styles.h"
#include "frame/views/theme/login_screen_style.h"
#include "frame/views/theme/solid_theme_notifier.h"
#include "frame/views/theme/solid_theme_toggle_helpers.h"
#include "frame/base/theme_mode.h"
#include "platform/desktop_brightness.h"

namespace nightdial {

CardThemeToggle::CardThemeToggle() {
  set_name("security-key-theme-toggle");
  set_relief(Gtk::RELIEF_NONE);
  _icon = Gtk::make_managed<MaterialIcon>("dark_mode", 24);
  add(*_icon);
  signal_clicked().connect([] { solidThemeNotifier().toggleTheme(); });
  _tooltip = Gtk::make_managed<MarkdownTooltip>(*this, loginTexts::themeToDark);
  // Comes last because update() dereferences both the icon and the tooltip.
  update();
}

void CardThemeToggle::update() {
  const Brightness desktop = desktopBrightness().brightness();
  const ThemeMode next = nextThemeMode(solidThemeNotifier().themeMode(), desktop);
  const bool sun = next == ThemeMode::light || (next == ThemeMode::system && desktop == Brightness::light);
  _icon->setName(sun ? "wb_sunny" : "dark_mode");
  auto iconStyle = _icon->get_style_context();
  iconStyle->remove_class(sun ? themeToggleClass::moon : themeToggleClass::sun);
  iconStyle->add_class(sun ? themeToggleClass::sun : themeToggleClass::moon);
  _icon->queue_draw();
  get_accessible()->set_name(SolidThemeToggleHelpers::actionLabelForNextMode(next));
  _tooltip->setMessage(next == ThemeMode::dark    ? loginTexts::themeToDark
                       : next == ThemeMode::light ? loginTexts::themeToLight
                                                  : loginTexts::themeToSystem);
}

}  // namespace nightdial
