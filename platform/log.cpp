#include "platform/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace nightdial {
namespace {

struct LogConfig {
  bool on = false;
  LogLevel threshold = LogLevel::severe;
  FILE* out = stderr;
};

/// Opens the log file for appending, creating it readable by the user
/// alone: the log may name the user's Pod and WebID. A symbolic link is
/// refused rather than followed, so that no other local user can point the
/// log at a file of the user's own. Nothing (after a line on standard
/// error) when it cannot be opened; the lines then go to standard error.
FILE* openLogFile(const char* path) {
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    const int error = errno;
    std::fprintf(stderr, "NIGHTDIAL_LOG_FILE %s is not used (%s); logging to standard error\n", path,
                 error == ELOOP ? "it is a symbolic link" : std::strerror(error));
    return nullptr;
  }
  FILE* file = ::fdopen(fd, "a");
  if (!file) ::close(fd);
  return file;
}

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
      if (FILE* f = openLogFile(file)) c.out = f;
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

/// The line with its control characters written out ("\n", "\x1b"), so
/// that text from outside (a server's error description, a file name) can
/// neither start a forged line nor send a terminal escape. Tabs stay.
std::string escapedControls(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  static constexpr char hex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    const bool c1 = c == 0xC2 && i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(line[i + 1]) <= 0x9F;
    if (c1) {
      // U+0080 to U+009F, which some terminals also obey.
      const auto code = static_cast<unsigned char>(line[++i]);
      out.append("\\u00").push_back(hex[code >> 4]);
      out.push_back(hex[code & 0xF]);
    } else if (c == '\n') {
      out.append("\\n");
    } else if (c == '\r') {
      out.append("\\r");
    } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
      out.append("\\x").push_back(hex[c >> 4]);
      out.push_back(hex[c & 0xF]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

void writeLine(std::string_view raw) {
  const auto& cfg = config();
  const std::string line = escapedControls(raw);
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
