/*
 * Filters log lines by a threshold taken from the environment and writes those that pass to one
 * shared stream. `Logger::log`, `debugLog` and `debugPrint` check `enabled` before building any
 * text, then hand the finished line to `writeLine`, which serialises output across threads.
 */
#include "platform/log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace nightdial {
namespace {

struct LogConfig {
  bool on = false;
  LogLevel threshold = LogLevel::severe;
  FILE* out = stderr;
};

// The static is filled by the first caller and then fixed, so later changes to the environment
// have no effect.
const LogConfig& config() {
  static const LogConfig cfg = [] {
    LogConfig c;
    const char* level = std::getenv("NIGHTDIAL_LOG");
    if (!level || !*level) return c;
    const std::string l = level;
    // "0" and the like must keep logging off: a switch set to 0 that turned
    // on the most verbose level would surprise anyone.
    if (l == "0" || l == "off" || l == "none" || l == "false") return c;
    c.on = true;
    if (l == "fine" || l == "all" || l == "1" || l == "debug")
      c.threshold = LogLevel::fine;
    else if (l == "info")
      c.threshold = LogLevel::info;
    else if (l == "warning")
      c.threshold = LogLevel::warning;
    else if (l == "severe")
      c.threshold = LogLevel::severe;
    else
      c.threshold = LogLevel::fine;
    if (const char* file = std::getenv("NIGHTDIAL_LOG_FILE"); file && *file) {
      // If the file cannot be opened, `out` stays on standard error and logging goes on.
      if (FILE* f = std::fopen(file, "a")) c.out = f;
    }
    return c;
  }();
  return cfg;
}

std::mutex& outMutex() {
  static std::mutex m;
  return m;
}

const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::fine: return "FINE";
    case LogLevel::info: return "INFO";
    case LogLevel::warning: return "WARNING";
    case LogLevel::severe: return "SEVERE";
  }
  return "?";
}

void writeLine(std::string_view line) {
  const auto& cfg = config();
  // One lock covers text, line break and flush, so lines from different threads cannot mix.
  std::lock_guard lock(outMutex());
  std::fwrite(line.data(), 1, line.size(), cfg.out);
  std::fputc('\n', cfg.out);
  std::fflush(cfg.out);
}

}  // namespace

Logger::Logger(std::string name) : _name(std::move(name)) {}

bool Logger::enabled(LogLevel level) {
  const auto& cfg = config();
  // With the threshold at warning (2), severe (3) passes and info (1) is dropped.
  return cfg.on && level >= cfg.threshold;
}

void Logger::log(LogLevel level, std::string_view message) const {
  if (!enabled(level)) return;
  std::string line;
  // The 16 spare bytes cover the longest level name and both separators: "WARNING" is 7, two ": "
  // are 4, together 11.
  line.reserve(_name.size() + message.size() + 16);
  line.append(levelName(level)).append(": ").append(_name).append(": ").append(message);
  writeLine(line);
}

void debugLog(std::string_view owner, std::string_view message) {
  if (!Logger::enabled(LogLevel::fine)) return;
  std::string line;
  line.append(owner).append(" => ").append(message);
  writeLine(line);
}

void debugPrint(std::string_view line) {
  if (!Logger::enabled(LogLevel::fine)) return;
  writeLine(line);
}

}  // namespace nightdial
