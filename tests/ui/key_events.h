#pragma once

// Key presses delivered to a window as the X server would hand them over:
// with the hardware keycode, so that GTK's key bindings (Space on a switch,
// Tab between controls) see them like a real key.

#include <gtk/gtk.h>

namespace nightdial::test {

/// Presses and releases `keyval` with `state` held, on `window`, which
/// passes it to its focused widget.
inline void sendKey(GtkWindow* window, guint keyval, GdkModifierType state = GdkModifierType(0),
                    bool release = true) {
  GdkWindow* target = gtk_widget_get_window(GTK_WIDGET(window));
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  guint16 keycode = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys,
                                        &count) &&
      count > 0) {
    keycode = static_cast<guint16>(keys[0].keycode);
  }
  g_free(keys);
  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    if (type == GDK_KEY_RELEASE && !release) break;
    GdkEvent* event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(target));
    event->key.keyval = keyval;
    event->key.state = state;
    event->key.hardware_keycode = keycode;
    event->key.time = GDK_CURRENT_TIME;
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
}

}  // namespace nightdial::test
