/*
 * Starts the running test program again with a filter for one test, waits for it, and returns its
 * exit code and captured output. The marker variable set here is what inChildProcess looks for in
 * the new process.
 */
#include "tests/unit/platform/child_process.h"

#include <glib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <stdexcept>

namespace nightdial::test {

ChildResult runChildTest(const std::string& testName, const std::vector<std::pair<std::string, std::string>>& env) {
  gchar** envp = g_get_environ();
  // The GLib calls may replace the array, so the returned pointer has to be kept each time.
  envp = g_environ_setenv(envp, "NIGHTDIAL_TEST_CHILD", "1", TRUE);
  for (const auto& [name, value] : env) {
    envp = value.empty() ? g_environ_unsetenv(envp, name.c_str())
                         : g_environ_setenv(envp, name.c_str(), value.c_str(), TRUE);
  }
  const std::string filter = "--gtest_filter=" + testName;
  const char* argv[] = {"/proc/self/exe", filter.c_str(), nullptr};
  gchar* out = nullptr;
  gchar* err = nullptr;
  gint status = 0;
  GError* error = nullptr;
  const gboolean ok = g_spawn_sync(nullptr, const_cast<gchar**>(argv), envp, G_SPAWN_DEFAULT, nullptr, nullptr,
                                   &out, &err, &status, &error);
  g_strfreev(envp);
  if (!ok) {
    const std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("cannot start the child test: " + message);
  }
  ChildResult result;
  // A child killed by a signal has no exit status and reports -1.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = out ? out : "";
  result.err = err ? err : "";
  g_free(out);
  g_free(err);
  return result;
}

bool inChildProcess() { return std::getenv("NIGHTDIAL_TEST_CHILD") != nullptr; }

}  // namespace nightdial::test
