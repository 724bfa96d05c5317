#include "app/views/rgba_window.h"

#include "platform/log.h"

namespace nightdial {

bool adoptRgbaVisual(Gtk::Widget& widget, const std::function<void()>& beforeShow) {
  GtkWidget* top = gtk_widget_get_toplevel(widget.gobj());
  if (!top || !GTK_IS_WINDOW(top)) return false;
  GdkScreen* screen = gtk_widget_get_screen(top);
  GdkVisual* rgba = screen ? gdk_screen_get_rgba_visual(screen) : nullptr;
  if (!rgba || !gdk_screen_is_composited(screen) || gtk_widget_get_visual(top) == rgba) return false;

  GtkWindow* window = GTK_WINDOW(top);
  int left = 0, top_ = 0, width = 0, height = 0;
  gtk_window_get_position(window, &left, &top_);
  gtk_window_get_size(window, &width, &height);
  const bool visible = gtk_widget_get_visible(top);
  debugLog("RgbaWindow", "a compositing manager runs: the window takes the RGBA visual");
  // Held across the hide: nothing may let the window go meanwhile.
  g_object_ref(top);
  gtk_widget_hide(top);
  gtk_widget_unrealize(top);
  gtk_widget_set_visual(top, rgba);
  gtk_window_move(window, left, top_);
  gtk_window_resize(window, width, height);
  if (beforeShow) beforeShow();
  if (visible) gtk_widget_show(top);
  g_object_unref(top);
  return true;
}

}  // namespace nightdial
