#include "app/keyboard_shortcuts.h"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include "app/home.h"
#include "app/screens/fullscreen_clock.h"
#include "frame/views/app_bar/dynamic_overflow_menu.h"
#include "frame/views/app_bar/solid_app_bar.h"
#include "frame/views/app_bar/solid_app_bar_overflow_handler.h"
#include "frame/views/profile/solid_profile_menu_chip.h"
#include "frame/views/scaffold/solid_scaffold.h"
#include "platform/gtk/navigator.h"

namespace nightdial {

void KeyboardShortcuts::attach(Gtk::Window* window) {
  if (window == _window) return;
  _connection.disconnect();
  _window = window;
  if (!window) return;
  // Before the window hands the key to the focused control, so that no
  // control keeps these keys for itself.
  _connection = window->signal_key_press_event().connect(
      [this](GdkEventKey* event) { return _window && handle(*_window, *event); }, false);
}

bool KeyboardShortcuts::handle(Gtk::Window& window, const GdkEventKey& event) {
  const guint modifiers = event.state & gtk_accelerator_get_default_mod_mask();
  const guint key = gdk_keyval_to_lower(event.keyval);
  if (modifiers == GDK_CONTROL_MASK && key == GDK_KEY_q) {
    // Every window of the app closes the usual way, so that each goes
    // through the same steps as when its close button is pressed.
    if (GtkApplication* application = gtk_window_get_application(window.gobj())) {
      GList* windows = g_list_copy(gtk_application_get_windows(application));
      for (GList* w = windows; w; w = w->next) gtk_window_close(GTK_WINDOW(w->data));
      g_list_free(windows);
    } else {
      window.close();
    }
    return true;
  }
  if (modifiers == GDK_CONTROL_MASK && key == GDK_KEY_w) {
    window.close();
    return true;
  }
  if (modifiers == 0 && key == GDK_KEY_F11) return toggleFullscreen();
  if (modifiers == 0 && key == GDK_KEY_F10) return openOverflowMenu();
  return false;
}

bool KeyboardShortcuts::toggleFullscreen() {
  Page* top = _navigator.top();
  if (auto* home = dynamic_cast<Home*>(top)) return FullscreenClock::open(home->widget());
  if (dynamic_cast<FullscreenClock*>(top) && _navigator.canPop()) return _navigator.pop();
  // The desktop clock and other pages keep the key.
  return false;
}

bool KeyboardShortcuts::openOverflowMenu() {
  auto* home = dynamic_cast<Home*>(_navigator.top());
  if (!home || !home->scaffold().appBar()) return false;
  SolidAppBar& bar = *home->scaffold().appBar();
  auto* item = bar.trailingItem(SolidAppBarOverflowHandler::overflowId);
  auto* menu = dynamic_cast<DynamicOverflowMenu*>(item);
  if (menu && menu->get_mapped() && !menu->entries().empty()) {
    menu->grab_focus();
    menu->open();
    return true;
  }
  // No overflow items: the profile chip's menu is the app's menu.
  auto* chip = dynamic_cast<SolidProfileMenuChip*>(bar.profileChip());
  if (!chip || !chip->get_mapped()) return false;
  chip->menuButton().grab_focus();
  chip->menuButton().set_active(true);
  return true;
}

}  // namespace nightdial
