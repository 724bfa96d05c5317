/* The yardstick for start-up: a bare GTK 3 window of 900 x 600 that paints
   the time once a second, as little as a clock on GTK can be. */
#include <gtk/gtk.h>

static gboolean draw(GtkWidget* area, cairo_t* cr, gpointer unused) {
  (void)unused;
  GDateTime* now = g_date_time_new_now_local();
  gchar* text = g_date_time_format(now, "%H:%M:%S");
  PangoLayout* layout = gtk_widget_create_pango_layout(area, text);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
  g_free(text);
  g_date_time_unref(now);
  return FALSE;
}

static gboolean tick(gpointer area) {
  gtk_widget_queue_draw(GTK_WIDGET(area));
  return G_SOURCE_CONTINUE;
}

int main(int argc, char** argv) {
  /* No OpenGL, like Nightdial, which draws with Cairo alone. */
  g_setenv("GDK_GL", "disable", FALSE);
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare-gtk-clock");
  gtk_window_set_default_size(GTK_WINDOW(window), 900, 600);
  GtkWidget* area = gtk_drawing_area_new();
  gtk_container_add(GTK_CONTAINER(window), area);
  g_signal_connect(area, "draw", G_CALLBACK(draw), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  g_timeout_add_seconds(1, tick, area);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
