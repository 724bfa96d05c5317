#include "app/views/see_through_layers.h"

#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

#include <string>

#include "platform/log.h"

namespace nightdial {

namespace {

/// The rule for cleared layers, once per screen. Its priority is above the
/// app's theme and the window manager's window background (both at the
/// application priority), so that a cleared layer stays clear whatever
/// order they were loaded in.
void ensureStyleSheet(const Glib::RefPtr<Gdk::Screen>& screen) {
  static GdkScreen* styled = nullptr;
  if (!screen || styled == screen->gobj()) return;
  auto provider = Gtk::CssProvider::create();
  const std::string selector = std::string(".") + SeeThroughLayers::layerClass;
  try {
    provider->load_from_data(selector + ", " + selector + ".background, window" + selector +
                             " { background-color: transparent; background-image: none; box-shadow: none; }");
  } catch (const Glib::Error& error) {
    debugLog("SeeThroughLayers", std::string("style sheet: ") + error.what().raw());
    return;
  }
  Gtk::StyleContext::add_provider_for_screen(screen, provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  styled = screen->gobj();
}

}  // namespace

void SeeThroughLayers::apply(Gtk::Widget& widget) {
  clear();
  ensureStyleSheet(widget.get_screen());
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
