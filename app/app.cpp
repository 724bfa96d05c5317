#include "app/app.h"

#include <memory>

#include "app/constants/app_constants.h"
#include "app/home.h"
#include "frame/views/theme/solid_theme_app.h"
#include "platform/gtk/navigator.h"

namespace nightdial {
namespace {

/// The window's navigator, with Home as its first page. Fullscreen and the
/// desktop clock are pushed over Home.
class RootNavigator : public Gtk::Box {
 public:
  RootNavigator() {
    pack_start(_navigator.widget(), Gtk::PACK_EXPAND_WIDGET);
    _navigator.widget().show();
    _navigator.push(std::make_unique<Home>());
  }

 private:
  Navigator _navigator;
};

}  // namespace

Gtk::Widget* App::build() {
  return Gtk::manage(new SolidThemeApp(appTitle, appLightTheme(), [] { return Gtk::manage(new RootNavigator()); }));
}

}  // namespace nightdial
