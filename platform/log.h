#pragma once

#include <string>
#include <string_view>

namespace nightdial {

enum class LogLevel { fine = 0, info = 1, warning = 2, severe = 3 };

/// A named logger ("gatekeep.SolidAuthManager"). Logging is off unless the
/// environment variable NIGHTDIAL_LOG names a level (fine, info, warning,
/// severe, or all; any other value but "0", "off", "none" and "false" means
/// all); lines then go to standard error, or to the file named by
/// NIGHTDIAL_LOG_FILE (appended to, created readable by the user alone; a
/// symbolic link there is refused and the lines go to standard error).
/// Both are read once, at the first line logged. Control characters in a
/// line are written out as escapes ("\n", "\x1b"), so that a line holding
/// text from outside stays one line. Never log tokens, keys or passwords.
class Logger {
 public:
  explicit Logger(std::string name);

  void fine(std::string_view message) const { log(LogLevel::fine, message); }
  void info(std::string_view message) const { log(LogLevel::info, message); }
  void warning(std::string_view message) const { log(LogLevel::warning, message); }
  void severe(std::string_view message) const { log(LogLevel::severe, message); }
  void log(LogLevel level, std::string_view message) const;

  const std::string& name() const { return _name; }
  static bool enabled(LogLevel level);

 private:
  std::string _name;
};

/// The frame's plain debug line: "ClassName => message".
void debugLog(std::string_view owner, std::string_view message);

/// A debug line given whole ("Security key saved"), for the messages whose
/// text names its own owner or none.
void debugPrint(std::string_view line);

}  // namespace nightdial
