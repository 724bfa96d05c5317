#include "app/app.h"

#include <memory>

#include "app/constants/app_constants.h"
#include "app/home.h"
#include "app/keyboard_shortcuts.h"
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
