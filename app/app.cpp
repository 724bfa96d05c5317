#include "app/app.h"

#include <memory>

#include "app/constants/app_constants.h"
#include "app/home.h"
#include "app/keyboard_shortcuts.h"
#include "frame/views/login/solid_login.h"
#include "frame/views/theme/solid_theme_app.h"
#include "platform/gtk/navigator.h"
#include "platform/login_settings.h"

namespace nightdial {
namespace {

/// The login screen as this app configures it: the clock's Home behind
/// Login and Continue ("Clock"), skipped by default.
SolidLoginConfig appLoginConfig() {
  SolidLoginConfig config;
  config.image = "assets/images/app_image.jpg";
  config.logo = "assets/images/app_icon.png";
  config.registerButtonStyle.text = "Register";
  config.registerButtonStyle.tooltip = loginTexts::registerTooltip(settings::providersUrl());
  config.loginButtonStyle.text = "Login";
  config.loginButtonStyle.accented = true;
  config.loginButtonStyle.tooltip = loginTexts::loginTooltip;
  config.infoButtonStyle.visible = false;
  config.continueButtonStyle.visible = true;
  config.continueButtonStyle.text = "Clock";
  config.continueButtonStyle.tooltip = loginTexts::continueTooltip;
  config.title = appTitleLines();
  config.defaultServer = settings::defaultServer();
  config.link = settings::readmeUrl();
  config.child = [] { return std::make_unique<Home>(); };
  config.appDirectory = "nightdial";
  // The screen's colours and its messages' look come from the style sheet.
  config.clientIdDocumentUrl = settings::clientIdUrl();
  config.redirectUris = settings::redirectUris();
  config.skipLoginByDefault = true;
  return config;
}

/// The window's navigator, with the login screen (or, when it skips itself
/// at once, Home) as its first page. Fullscreen and the desktop clock are
/// pushed over Home.
class RootNavigator : public Gtk::Box {
 public:
  RootNavigator() {
    pack_start(_navigator.widget(), Gtk::PACK_EXPAND_WIDGET);
    _navigator.widget().show();
    _navigator.push(SolidLogin::startPage(appLoginConfig()));
    // The window's shortcuts follow the window the navigator is put in.
    signal_hierarchy_changed().connect(
        [this](Gtk::Widget*) { _shortcuts.attach(dynamic_cast<Gtk::Window*>(get_toplevel())); });
  }
  ~RootNavigator() override { _shortcuts.attach(nullptr); }

 private:
  Navigator _navigator;
  KeyboardShortcuts _shortcuts{_navigator};
};

}  // namespace

Gtk::Widget* App::build() {
  return Gtk::manage(new SolidThemeApp(appTitle, appLightTheme(), [] { return Gtk::manage(new RootNavigator()); }));
}

}  // namespace nightdial
