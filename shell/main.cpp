#include <glib-unix.h>

#include "platform/start_timing.h"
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
  nightdial::logStartStage("main");
  // Everything is drawn with Cairo; without this GDK probes OpenGL at start
  // and the GL driver alone (Mesa with LLVM) adds some 50 MB to the process.
  g_setenv("GDK_GL", "disable", FALSE);
  MyApplication* app = my_application_new();
  g_unix_signal_add(SIGTERM, quit_on_signal, app);
  g_unix_signal_add(SIGINT, quit_on_signal, app);
  const int status = g_application_run(G_APPLICATION(app), argc, argv);
  g_object_unref(app);
  return status;
}
