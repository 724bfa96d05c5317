#include "platform/settings.h"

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
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / build::appId;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : "/tmp") / ".local" / "share" / build::appId;
}

bool debugTiming() {
  const char* v = std::getenv("NIGHTDIAL_DEBUG_TIMING");
  return v && *v && std::string_view(v) != "0";
}

}  // namespace nightdial::settings
