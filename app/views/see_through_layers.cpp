#include "app/views/see_through_layers.h"

namespace nightdial {

void SeeThroughLayers::apply(Gtk::Widget& widget) {
  clear();
  for (GtkWidget* w = widget.gobj(); w; w = gtk_widget_get_parent(w)) {
    gtk_style_context_add_class(gtk_widget_get_style_context(w), layerClass);
    _layers.push_back(GTK_WIDGET(g_object_ref(w)));
    gtk_widget_queue_draw(w);
  }
}

void SeeThroughLayers::clear() {
  for (GtkWidget* w : _layers) {
    gtk_style_context_remove_class(gtk_widget_get_style_context(w), layerClass);
    gtk_widget_queue_draw(w);
    g_object_unref(w);
  }
  _layers.clear();
}

bool SeeThroughLayers::possible(Gtk::Widget& widget) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget.gobj());
  if (!toplevel || !gtk_widget_is_toplevel(toplevel)) return false;
  GdkScreen* screen = gtk_widget_get_screen(toplevel);
  GdkVisual* rgba = screen ? gdk_screen_get_rgba_visual(screen) : nullptr;
  return rgba && gtk_widget_get_visual(toplevel) == rgba && gdk_screen_is_composited(screen);
}

}  // namespace nightdial
