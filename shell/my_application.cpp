#include "shell/my_application.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <cstring>

#include "app/app_view.h"
#include "platform/log.h"
#include "platform/start_timing.h"
#include "shell/composition_root.h"
#include "shell/first_frame_gate.h"

namespace {
constexpr const char* kApplicationId = "com.fenwright.nightdial";
constexpr const char* kWindowTitle = "nightdial";
constexpr const char* kHeaderBarWindowManager = "GNOME Shell";
constexpr int kDefaultWidth = 900;
constexpr int kDefaultHeight = 600;
}  // namespace

struct _MyApplication {
  GtkApplication parent_instance;
  gchar** entry_arguments;
  // The services could not all be created: the app cannot start.
  gboolean services_failed;
};

G_DEFINE_TYPE(MyApplication, my_application, GTK_TYPE_APPLICATION)

namespace {

// A header bar only where the window manager expects client-side
// decorations: GNOME Shell on X11, or any screen that is not X11.
bool wants_header_bar(GdkScreen* screen) {
#ifdef GDK_WINDOWING_X11
  if (GDK_IS_X11_SCREEN(screen)) {
    const gchar* wm_name = gdk_x11_screen_get_window_manager_name(screen);
    return g_strcmp0(wm_name, kHeaderBarWindowManager) == 0;
  }
#endif
  (void)screen;
  return true;
}

gboolean open_first_frame_gate(gpointer) {
  nightdial::FirstFrameGate::open();
  return G_SOURCE_REMOVE;
}

// The first frame has been painted once the frame clock's paint that drew
// the window has ended: the gate opens on the next idle turn after it, so
// that work held back for the first frame (the login side's libraries,
// loaded and relocated on a thread of their own) does not compete with it.
gboolean first_draw_cb(GtkWidget* window, cairo_t*, gpointer) {
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(first_draw_cb), nullptr);
  g_idle_add(open_first_frame_gate, nullptr);
  return FALSE;
}

void first_frame_cb(MyApplication* self, GtkWidget* view) {
  (void)self;
  GtkWidget* window = gtk_widget_get_toplevel(view);
  g_signal_connect_after(window, "draw", G_CALLBACK(first_draw_cb), nullptr);
  gtk_widget_show(window);
}

}  // namespace

static void my_application_activate(GApplication* application) {
  MyApplication* self = MY_APPLICATION(application);
  nightdial::logStartStage("activate");
  GtkWindow* window = GTK_WINDOW(gtk_application_window_new(GTK_APPLICATION(application)));
  nightdial::logStartStage("window");

  GdkScreen* screen = gtk_window_get_screen(window);
  if (wants_header_bar(screen)) {
    nightdial::debugLog("MyApplication", "title bar: header bar");
    GtkHeaderBar* header_bar = GTK_HEADER_BAR(gtk_header_bar_new());
    gtk_widget_show(GTK_WIDGET(header_bar));
    gtk_header_bar_set_title(header_bar, kWindowTitle);
    gtk_header_bar_set_show_close_button(header_bar, TRUE);
    gtk_window_set_titlebar(window, GTK_WIDGET(header_bar));
  } else {
    nightdial::debugLog("MyApplication", "title bar: plain title");
    gtk_window_set_title(window, kWindowTitle);
  }

  gtk_window_set_default_size(window, kDefaultWidth, kDefaultHeight);

  // An RGBA visual on a composited screen lets the desktop clock show the
  // desktop through; elsewhere the default visual stays.
  screen = gtk_window_get_screen(window);
  GdkVisual* rgba = gdk_screen_get_rgba_visual(screen);
  if (rgba != nullptr && gdk_screen_is_composited(screen)) {
    gtk_widget_set_visual(GTK_WIDGET(window), rgba);
  }

  // The app's view: the app library's root widget, handed the arguments.
  GtkWidget* view = nightdial::appViewNew(self->entry_arguments);
  // The view paints nothing itself: the theme's surfaces show (and, on a
  // see-through desktop clock, the desktop).
  GdkRGBA background{0, 0, 0, 0};
  nightdial::appViewSetBackgroundColour(view, &background);
  gtk_widget_show(view);
  gtk_container_add(GTK_CONTAINER(window), view);

  // Shown only once the app has its first frame ready.
  nightdial::appViewConnectFirstFrame(view, [self, view] { first_frame_cb(self, view); });

  gtk_widget_realize(view);
  // The plug-ins and the app's own services, created once for the run.
  if (!nightdial::composeServices(GTK_APPLICATION(application), window)) {
    g_warning("Nightdial cannot start without its services");
    self->services_failed = TRUE;
    g_application_quit(application);
    return;
  }
  gtk_widget_grab_focus(view);
  nightdial::logStartStage("activated");
}

static gboolean my_application_local_command_line(GApplication* application, gchar*** arguments,
                                                  int* exit_status) {
  MyApplication* self = MY_APPLICATION(application);
  // The program name is dropped; the rest goes to the app as it is.
  g_strfreev(self->entry_arguments);
  self->entry_arguments = g_strdupv(*arguments + 1);

  g_autoptr(GError) error = nullptr;
  nightdial::logStartStage("register");
  if (!g_application_register(application, nullptr, &error)) {
    g_warning("Failed to register: %s", error->message);
    *exit_status = 1;
    return TRUE;
  }

  g_application_activate(application);
  *exit_status = self->services_failed ? 1 : 0;
  return TRUE;
}

static void my_application_startup(GApplication* application) {
  G_APPLICATION_CLASS(my_application_parent_class)->startup(application);
}

static void my_application_shutdown(GApplication* application) {
  G_APPLICATION_CLASS(my_application_parent_class)->shutdown(application);
}

static void my_application_dispose(GObject* object) {
  MyApplication* self = MY_APPLICATION(object);
  g_clear_pointer(&self->entry_arguments, g_strfreev);
  G_OBJECT_CLASS(my_application_parent_class)->dispose(object);
}

static void my_application_class_init(MyApplicationClass* klass) {
  G_APPLICATION_CLASS(klass)->activate = my_application_activate;
  G_APPLICATION_CLASS(klass)->local_command_line = my_application_local_command_line;
  G_APPLICATION_CLASS(klass)->startup = my_application_startup;
  G_APPLICATION_CLASS(klass)->shutdown = my_application_shutdown;
  G_OBJECT_CLASS(klass)->dispose = my_application_dispose;
}

static void my_application_init(MyApplication* self) { (void)self; }

MyApplication* my_application_new() {
  g_set_prgname(kApplicationId);
  gdk_set_allowed_backends("x11,*");
  return MY_APPLICATION(g_object_new(my_application_get_type(), "application-id", kApplicationId, "flags",
                                     G_APPLICATION_NON_UNIQUE, nullptr));
}

gchar** my_application_get_entry_arguments(MyApplication* self) { return self->entry_arguments; }
