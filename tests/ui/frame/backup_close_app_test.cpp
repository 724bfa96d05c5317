// After a restore, the "Close and Reopen" dialog's one button ends the real
// program, and the program's exit status is 0. The program runs in a child
// process (this test program again, running only the child's part): the real
// application object, run as the program's main runs it, the dialog opened
// over its window and its button pressed with a real key (xdotool, XTEST).

#include <gtest/gtest.h>
#include <gtkmm.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame/views/backup/backup_confirm_dialogs.h"
#include "frame/views/backup/solid_backup_dialog.h"
#include "platform/services.h"
#include "shell/my_application.h"
#include "tests/support/temp_dir.h"

namespace nightdial {
namespace {

constexpr const char* kChildMarker = "NIGHTDIAL_BACKUP_CLOSE_APP_CHILD";
constexpr const char* kPressedLine = "pressed Close App";

/// The child's steps, on the program's main loop.
struct ChildRun {
  GApplication* app = nullptr;
  GtkWindow* dialog = nullptr;
  bool pressed = false;
  int rounds = 0;
};

GtkWindow* visibleWindowTitled(const char* title) {
  for (GList* l = gtk_window_list_toplevels(); l; l = l->next) {
    auto* window = GTK_WINDOW(l->data);
    if (gtk_widget_get_visible(GTK_WIDGET(window)) && g_strcmp0(gtk_window_get_title(window), title) == 0)
      return window;
  }
  return nullptr;
}

gboolean childStep(gpointer data) {
  auto* run = static_cast<ChildRun*>(data);
  if (++run->rounds > 1500) {  // 30 s: the dialog never ended the program
    std::fprintf(stderr, "the program did not end\n");
    std::_Exit(3);
  }
  if (!run->dialog) {
    GList* windows = gtk_application_get_windows(GTK_APPLICATION(run->app));
    if (!windows || !gtk_widget_get_visible(GTK_WIDGET(windows->data))) return G_SOURCE_CONTINUE;
    // As the backup dialog does once a restore has finished: the default
    // way to end the program, no test handler.
    showCloseAndReopen(Glib::wrap(GTK_WINDOW(windows->data)), "Restored 3 files.",
                       [] { SolidBackupDialog::closeApp(); });
    run->dialog = visibleWindowTitled("Close and Reopen");
    return G_SOURCE_CONTINUE;
  }
  if (!run->pressed && gtk_window_is_active(run->dialog)) {
    run->pressed = true;
    std::printf("%s\n", kPressedLine);
    std::fflush(stdout);
    // The button has the focus: Enter presses it.
    if (std::system("xdotool key Return") != 0) std::_Exit(4);
  }
  return G_SOURCE_CONTINUE;
}

// Runs only as the child of the test below.
TEST(BackupCloseAppChild, DISABLED_RunsTheProgramUntilTheDialogEndsIt) {
  if (!std::getenv(kChildMarker)) GTEST_SKIP() << "runs only as the child process";
  MyApplication* app = my_application_new();
  auto* run = new ChildRun{G_APPLICATION(app)};
  g_signal_connect_after(app, "activate", G_CALLBACK(+[](GApplication*, gpointer data) {
                           g_timeout_add(20, childStep, data);
                         }),
                         run);
  char name[] = "nightdial";
  char* argv[] = {name, nullptr};
  // As the program's main: run, release, and end with the run's status.
  const int status = g_application_run(G_APPLICATION(app), 1, argv);
  g_object_unref(app);
  std::exit(status);
}

TEST(BackupCloseApp, CloseAppEndsTheRealProgramWithStatusZero) {
  test::TempDir data;
  test::ScopedEnv dataDir("NIGHTDIAL_DATA_DIR", data.path().string());
  test::ScopedEnv marker(kChildMarker, "1");
  std::string self = "/proc/self/exe";
  std::string filter = "--gtest_filter=BackupCloseAppChild.*";
  std::string disabled = "--gtest_also_run_disabled_tests";
  char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
  gchar* out = nullptr;
  gint waitStatus = 0;
  GError* error = nullptr;
  ASSERT_TRUE(g_spawn_sync(nullptr, argv, nullptr, G_SPAWN_CHILD_INHERITS_STDIN, nullptr, nullptr, &out, nullptr,
                           &waitStatus, &error))
      << (error ? error->message : "");
  const std::string output = out ? out : "";
  g_free(out);
  EXPECT_NE(output.find(kPressedLine), std::string::npos) << output;
  ASSERT_TRUE(WIFEXITED(waitStatus)) << "the program was ended by signal " << WTERMSIG(waitStatus) << "\n" << output;
  EXPECT_EQ(WEXITSTATUS(waitStatus), 0) << output;
}

}  // namespace
}  // namespace nightdial
