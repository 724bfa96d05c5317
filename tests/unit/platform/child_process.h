#pragma once

#include <string>
#include <utility>
#include <vector>

namespace nightdial::test {

/// What a child process left behind.
struct ChildResult {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

/// Runs one test of this test program (`Suite.Name`) in a fresh process,
/// with the environment of this one changed by `env` (an empty value
/// removes the variable). For what a process reads only once, such as the
/// logging switches. The child test runs only when NIGHTDIAL_TEST_CHILD is
/// set, which this does; see `inChildProcess`.
ChildResult runChildTest(const std::string& testName, const std::vector<std::pair<std::string, std::string>>& env);

/// True inside a process started by `runChildTest`.
bool inChildProcess();

}  // namespace nightdial::test
