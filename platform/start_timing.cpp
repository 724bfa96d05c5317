#include "platform/start_timing.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/settings.h"

namespace nightdial {

double millisecondsSinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The fields after the command name, which may itself hold spaces.
  const auto close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  // Field 22 of the file is the 20th after the name.
  for (int i = 0; i < 20 && fields >> field; ++i) {
  }
  const double startTicks = std::stod(field);
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const double nowMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
  return nowMs - startTicks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void logStartStage(std::string_view stage) {
  if (!settings::debugTiming()) return;
  std::fprintf(stderr, "nightdial-start %.*s ms=%.0f\n", static_cast<int>(stage.size()), stage.data(),
               millisecondsSinceProcessStart());
}

}  // namespace nightdial
