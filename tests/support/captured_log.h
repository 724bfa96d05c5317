#pragma once

// The debug log of a test program, captured in a file so that tests can
// read the lines the code under test writes (its log lines are part of its
// behaviour).

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace nightdial::test {

/// Sends this program's debug log to a file of its own named after
/// `prefix` and removes the file at exit, unless the runner asked for a log
/// (NIGHTDIAL_LOG), which is then kept as it is. Call it while the
/// program's static objects are made, before anything logs. Answers the
/// file the log goes to (empty: standard error). Later calls, whatever
/// their prefix, answer the first call's file.
inline const std::string& captureLogInFile(const std::string& prefix) {
  struct Capture {
    std::string file;
    bool owned = false;
    ~Capture() {
      if (owned) std::filesystem::remove(file);
    }
  };
  static const Capture capture = [&prefix] {
    Capture made;
    if (!std::getenv("NIGHTDIAL_LOG")) {
      made.file = (std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()) + ".log")).string();
      made.owned = true;
      ::setenv("NIGHTDIAL_LOG", "fine", 1);
      ::setenv("NIGHTDIAL_LOG_FILE", made.file.c_str(), 1);
    } else if (const char* file = std::getenv("NIGHTDIAL_LOG_FILE")) {
      made.file = file;
    }
    return made;
  }();
  return capture.file;
}

/// The whole of the captured log so far.
inline std::string readCapturedLog(const std::string& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace nightdial::test
