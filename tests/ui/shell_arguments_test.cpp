// The real application object, run in-process: what the app receives from
// the command line, and that the window is shown only when the app's first
// frame is ready.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services.h"
#include "shell/my_application.h"
#include "tests/support/temp_dir.h"

namespace nightdial {
namespace {

// The defaults are the opposite of what the tests expect of the window and the status, so a run
// whose handler was never called fails instead of passing unnoticed.
struct RunResult {
  std::vector<std::string> arguments;
  bool windowVisibleAtActivate = true;
  bool windowShownLater = false;
  int status = -1;
};

// Takes the arguments by value because the run needs pointers to characters it may change.
RunResult runApplication(std::vector<std::string> argv) {
  test::TempDir data;
  test::ScopedEnv env("NIGHTDIAL_DATA_DIR", data.path().string());
  RunResult result;
  MyApplication* app = my_application_new();

  // Connected to run after the application's own activate handler, so the arguments and the window
  // are seen as that handler left them. The plus turns the lambda into a plain function pointer,
  // which the C interface needs.
  g_signal_connect_after(app, "activate", G_CALLBACK(+[](GApplication* application, gpointer data) {
                           auto* r = static_cast<RunResult*>(data);
                           auto* self = MY_APPLICATION(application);
                           for (gchar** a = my_application_get_entry_arguments(self); a && *a; ++a)
                             r->arguments.emplace_back(*a);
                           GList* windows = gtk_application_get_windows(GTK_APPLICATION(application));
                           // Having no window at all also counts as not visible.
                           r->windowVisibleAtActivate = windows && gtk_widget_get_visible(GTK_WIDGET(windows->data));
                           // Wait (bounded) for the window to be shown, then quit.
                           g_timeout_add(20, +[](gpointer d) -> gboolean {
                             auto* pair = static_cast<std::pair<GApplication*, RunResult*>*>(d);
                             GList* ws = gtk_application_get_windows(GTK_APPLICATION(pair->first));
                             // A lambda without captures can keep its count only in a static,
                             // which is why it is set back to 0 before the next run. The wait ends
                             // at the 251st round of 20 ms, after about five seconds.
                             static int rounds = 0;
                             if ((ws && gtk_widget_get_visible(GTK_WIDGET(ws->data))) || ++rounds > 250) {
                               // Looked up again because the wait may also have ended by running
                               // out of rounds, which must give false.
                               pair->second->windowShownLater = ws && gtk_widget_get_visible(GTK_WIDGET(ws->data));
                               rounds = 0;
                               // Makes g_application_run below return. The pair belongs to this
                               // timer and is freed once, just before the timer removes itself.
                               g_application_quit(pair->first);
                               delete pair;
                               return G_SOURCE_REMOVE;
                             }
                             return G_SOURCE_CONTINUE;
                           }, new std::pair<GApplication*, RunResult*>(application, r));
                         }),
                         &result);

  std::vector<char*> raw;
  for (auto& a : argv) raw.push_back(a.data());
  // The list ends with a null pointer, as argv does in main, and the count passed below leaves it
  // out.
  raw.push_back(nullptr);
  result.status = g_application_run(G_APPLICATION(app), static_cast<int>(argv.size()), raw.data());
  g_object_unref(app);
  exchangeServices(std::nullopt);  // the next run composes its own
  return result;
}

TEST(Shell, HandsTheAppTheArgumentsWithoutTheProgramName) {
  const auto two = runApplication({"nightdial", "a", "b"});
  EXPECT_EQ(two.status, 0);
  EXPECT_EQ(two.arguments, (std::vector<std::string>{"a", "b"}));

  // Without further arguments the list is empty; the program name does not slip through as an
  // entry.
  const auto none = runApplication({"nightdial"});
  EXPECT_EQ(none.status, 0);
  EXPECT_TRUE(none.arguments.empty());
}

TEST(Shell, ShowsTheWindowOnlyOnceTheFirstFrameIsReady) {
  const auto run = runApplication({"nightdial"});
  EXPECT_FALSE(run.windowVisibleAtActivate);
  EXPECT_TRUE(run.windowShownLater);
}

}  // namespace
}  // namespace nightdial
