#include "platform/settings.h"

#include <glib.h>

#include <cstdlib>

#include "platform/build_info.h"

namespace nightdial::settings {

std::string value(std::string_view envName, std::string_view fallback) {
  const std::string name(envName);
  if (const char* v = std::getenv(name.c_str()); v && *v) return v;
  return std::string(fallback);
}

std::filesystem::path dataDir() {
  if (const char* dir = std::getenv("NIGHTDIAL_DATA_DIR"); dir && *dir) return dir;
  // The XDG base directory rules ask to ignore a relative XDG_DATA_HOME; it
  // would put the preferences wherever the program happened to be started.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
    return std::filesystem::path(xdg) / build::appId;
  // Without HOME, GLib finds the home folder in the password database; the
  // shared /tmp is no place for one user's files.
  const char* home = std::getenv("HOME");
  const std::filesystem::path homeDir = home && *home ? home : g_get_home_dir();
  return homeDir / ".local" / "share" / build::appId;
}

bool debugTiming() {
  const char* v = std::getenv("NIGHTDIAL_DEBUG_TIMING");
  return v && *v && std::string_view(v) != "0";
}

}  // namespace nightdial::settings
