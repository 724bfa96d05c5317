#include "platform/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/unit/platform/child_process.h"

namespace nightdial {
namespace {

using test::runChildTest;

// Runs in a child process only: the logging switches are read once per
// process, so each setting needs a fresh one.
TEST(LogChild, WritesOneLineAtEveryLevel) {
  if (!test::inChildProcess()) GTEST_SKIP() << "started by the Log tests in a child process";
  const Logger logger("gatekeep.Probe");
  EXPECT_EQ(logger.name(), "gatekeep.Probe");
  logger.fine("fine line");
  logger.info("info line");
  logger.warning("warning line");
  logger.severe("severe line");
  // Has no level of its own and a different format, "owner => text"; the table below expects it
  // only where fine lines are shown.
  debugLog("ProbeOwner", "debug line");
}

// Text from outside, with a forged line and terminal escapes in it.
TEST(LogChild, WritesOutsideTextWithControlCharacters) {
  if (!test::inChildProcess()) GTEST_SKIP() << "started by the Log tests in a child process";
  const Logger logger("gatekeep.Probe");
  logger.warning("provider said: bad\nSEVERE: gatekeep.Forged: forged line");
  logger.warning(std::string("cr\rlf tab\tesc\x1b[31mnul") + '\0' + "del\x7f csi\xc2\x9b end \xc3\xa9");
  debugPrint("plain\nsecond");
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Compares whole lines, so a message with extra text before or after it does not count as found.
bool hasLine(const std::string& text, const std::string& line) {
  for (const auto& l : linesOf(text)) {
    if (l == line) return true;
  }
  return false;
}

// The order is fixed: Case::shown refers to these lines by index.
const std::vector<std::string> allLines = {
    "FINE: gatekeep.Probe: fine line",       "INFO: gatekeep.Probe: info line",
    "WARNING: gatekeep.Probe: warning line", "SEVERE: gatekeep.Probe: severe line",
    "ProbeOwner => debug line",
};

TEST(Log, LevelChosenByEnvironment) {
  struct Case {
    std::string value;  // empty: NIGHTDIAL_LOG unset
    std::vector<bool> shown;  // per line of allLines
  };
  // The row for "warning" reads: fine and info hidden, warning and severe shown, debug line
  // hidden.
  const std::vector<Case> cases = {
      {"", {false, false, false, false, false}},
      {"0", {false, false, false, false, false}},
      {"off", {false, false, false, false, false}},
      {"severe", {false, false, false, true, false}},
      {"warning", {false, false, true, true, false}},
      {"info", {false, true, true, true, false}},
      {"fine", {true, true, true, true, true}},
      {"all", {true, true, true, true, true}},
      {"1", {true, true, true, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("NIGHTDIAL_LOG=" + c.value);
    // The file setting is passed empty because a log file takes the lines away from stderr, where
    // this loop looks.
    const auto child = runChildTest("LogChild.WritesOneLineAtEveryLevel",
                                    {{"NIGHTDIAL_LOG", c.value}, {"NIGHTDIAL_LOG_FILE", ""}});
    // A child that failed early would also print no lines and so seem to satisfy the "off" rows.
    ASSERT_EQ(child.exitCode, 0) << child.out << child.err;
    for (std::size_t i = 0; i < allLines.size(); ++i) {
      EXPECT_EQ(hasLine(child.err, allLines[i]), c.shown[i]) << allLines[i] << "\nstderr:\n" << child.err;
    }
  }
}

// Gives an empty string when the file cannot be opened.
std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Log, LogFileReceivesLinesAndKeepsWhatWasThere) {
  test::TempDir dir;
  const auto file = dir / "nightdial.log";
  // The temporary stream closes at the end of this statement, so the line is in the file before
  // the child starts.
  std::ofstream(file) << "earlier line\n";
  const auto child = runChildTest("LogChild.WritesOneLineAtEveryLevel",
                                  {{"NIGHTDIAL_LOG", "info"}, {"NIGHTDIAL_LOG_FILE", file.string()}});
  ASSERT_EQ(child.exitCode, 0) << child.out << child.err;
  const std::string text = readText(file);
  EXPECT_TRUE(hasLine(text, "earlier line")) << text;
  EXPECT_TRUE(hasLine(text, "WARNING: gatekeep.Probe: warning line")) << text;
  EXPECT_FALSE(hasLine(text, "FINE: gatekeep.Probe: fine line")) << text;
  EXPECT_EQ(child.err.find("gatekeep.Probe"), std::string::npos) << child.err;
}

TEST(Log, ControlCharactersInALineAreEscapedSoNoLineCanBeForged) {
  const auto child = runChildTest("LogChild.WritesOutsideTextWithControlCharacters",
                                  {{"NIGHTDIAL_LOG", "fine"}, {"NIGHTDIAL_LOG_FILE", ""}});
  ASSERT_EQ(child.exitCode, 0) << child.out << child.err;
  EXPECT_TRUE(hasLine(child.err, "WARNING: gatekeep.Probe: provider said: bad\\nSEVERE: gatekeep.Forged: forged line"))
      << child.err;
  EXPECT_TRUE(hasLine(child.err, "WARNING: gatekeep.Probe: cr\\rlf tab\tesc\\x1b[31mnul\\x00del\\x7f csi\\u009b end \xc3\xa9"))
      << child.err;
  EXPECT_TRUE(hasLine(child.err, "plain\\nsecond")) << child.err;
  for (const auto& line : linesOf(child.err)) EXPECT_NE(line.rfind("SEVERE: gatekeep.Forged", 0), 0u) << line;
  EXPECT_EQ(child.err.find('\x1b'), std::string::npos);
}

TEST(Log, ANewLogFileIsReadableByTheUserAlone) {
  test::TempDir dir;
  const auto file = dir / "nightdial.log";
  const auto child = runChildTest("LogChild.WritesOneLineAtEveryLevel",
                                  {{"NIGHTDIAL_LOG", "info"}, {"NIGHTDIAL_LOG_FILE", file.string()}});
  ASSERT_EQ(child.exitCode, 0) << child.out << child.err;
  EXPECT_TRUE(hasLine(readText(file), "INFO: gatekeep.Probe: info line"));
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A log path that is a symbolic link (another local user may have planted
// it) is not followed: the file it points at stays as it was.
TEST(Log, ALogFileThatIsASymbolicLinkIsRefused) {
  test::TempDir dir;
  const auto target = dir / "precious.txt";
  std::ofstream(target) << "keep me\n";
  const auto link = dir / "nightdial.log";
  std::filesystem::create_symlink(target, link);
  const auto child = runChildTest("LogChild.WritesOneLineAtEveryLevel",
                                  {{"NIGHTDIAL_LOG", "info"}, {"NIGHTDIAL_LOG_FILE", link.string()}});
  ASSERT_EQ(child.exitCode, 0) << child.out << child.err;
  EXPECT_EQ(readText(target), "keep me\n");
  EXPECT_NE(child.err.find("is not used (it is a symbolic link); logging to standard error"), std::string::npos)
      << child.err;
  EXPECT_TRUE(hasLine(child.err, "INFO: gatekeep.Probe: info line")) << child.err;
}

TEST(Log, LogFileAloneDoesNotTurnLoggingOn) {
  test::TempDir dir;
  const auto file = dir / "nightdial.log";
  const auto child = runChildTest("LogChild.WritesOneLineAtEveryLevel",
                                  {{"NIGHTDIAL_LOG", ""}, {"NIGHTDIAL_LOG_FILE", file.string()}});
  ASSERT_EQ(child.exitCode, 0) << child.out << child.err;
  // With logging off the file must not even be created.
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(child.err.find("gatekeep.Probe"), std::string::npos) << child.err;
}

}  // namespace
}  // namespace nightdial
