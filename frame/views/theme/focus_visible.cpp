#include "frame/views/theme/focus_visible.h"

#include <gtk/gtk.h>

#include "frame/views/theme/style_classes.h"

namespace nightdial {
namespace {

const char* const watchedKey = "nightdial-focus-visible-watched";

void update(GtkWindow* window) {
  GtkStyleContext* style = gtk_widget_get_style_context(GTK_WIDGET(window));
  if (gtk_window_get_focus_visible(window))
    gtk_style_context_add_class(style, styleClass::focusVisible);
  else
    gtk_style_context_remove_class(style, styleClass::focusVisible);
}

void onFocusVisible(GObject* window, GParamSpec*, gpointer) { update(GTK_WINDOW(window)); }

void watch(GtkWindow* window) {
  if (g_object_get_data(G_OBJECT(window), watchedKey)) return;
  g_object_set_data(G_OBJECT(window), watchedKey, GINT_TO_POINTER(1));
  g_signal_connect(window, "notify::focus-visible", G_CALLBACK(onFocusVisible), nullptr);
  update(window);
}

// Every window that moves its focus is watched from then on; the first Tab
// of a window both turns focus-visible on and moves the focus, so no key
// press goes unseen. (GObject's notify takes no emission hooks.)
gboolean onSetFocus(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
  if (count > 0 && G_VALUE_HOLDS_OBJECT(&values[0])) {
    if (auto* window = GTK_WINDOW(g_value_get_object(&values[0]))) watch(window);
  }
  return TRUE;  // stay installed
}

}  // namespace

void followFocusVisibleOnEveryWindow() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  g_type_class_unref(g_type_class_ref(GTK_TYPE_WINDOW));  // the signal exists once the class does
  g_signal_add_emission_hook(g_signal_lookup("set-focus", GTK_TYPE_WINDOW), 0, onSetFocus, nullptr, nullptr);
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item; item = item->next) watch(GTK_WINDOW(item->data));
  g_list_free(windows);
}

}  // namespace nightdial
