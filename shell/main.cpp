#include <glib-unix.h>

#include "shell/my_application.h"

namespace {

// A polite stop (the session ending, kill, Ctrl+C in a terminal) closes the
// application the normal way, so that choices stored in the last moments
// still reach the disk.
gboolean quit_on_signal(gpointer application) {
  g_application_quit(G_APPLICATION(application));
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
  MyApplication* app = my_application_new();
  g_unix_signal_add(SIGTERM, quit_on_signal, app);
  g_unix_signal_add(SIGINT, quit_on_signal, app);
  const int status = g_application_run(G_APPLICATION(app), argc, argv);
  g_object_unref(app);
  return status;
}
