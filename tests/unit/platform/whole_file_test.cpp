// Saving a file (a backup, the preferences): the new contents replace the
// old ones whole, and a save that fails leaves the old file as it was and no
// temporary file beside it.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <system_error>

#include "platform/whole_file.h"
#include "tests/support/temp_dir.h"

namespace nightdial {
namespace {

namespace fs = std::filesystem;

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

/// While it lives, no file of the process may grow beyond `bytes`: a write
/// past that fails with EFBIG (SIGXFSZ ignored), as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &_old);
    _oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = _old;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &_old);
    std::signal(SIGXFSZ, _oldHandler);
  }

 private:
  rlimit _old{};
  void (*_oldHandler)(int) = nullptr;
};

TEST(WholeFile, ReplacesTheOldContentsWholeAndLeavesNothingBeside) {
  test::TempDir dir;
  const fs::path target = dir.path() / "pod.solidbak";
  writeFileAtomically(target, bytesOf("first"));
  EXPECT_EQ(readWholeFile(target), bytesOf("first"));
  writeFileAtomically(target, bytesOf("second, longer"));
  EXPECT_EQ(readWholeFile(target), bytesOf("second, longer"));
  writeFileAtomically(target, bytesOf(""));
  EXPECT_TRUE(readWholeFile(target).empty());
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"pod.solidbak"}));
}

// A chosen file is read no further than the largest backup: a huge file,
// or one without an end, is refused rather than held.
TEST(WholeFile, AReadStopsAtItsLimit) {
  test::TempDir dir;
  const fs::path small = dir.path() / "small.solidbak";
  writeFileAtomically(small, std::vector<std::uint8_t>(4096, 7));
  EXPECT_EQ(readWholeFile(small, 4096).size(), 4096u);
  const fs::path sparse = dir.path() / "huge.solidbak";
  { std::ofstream(sparse, std::ios::binary).put('x'); }
  fs::resize_file(sparse, std::uintmax_t{64} << 30);  // 64 GiB of nothing on disk
  for (const fs::path& file : {small, sparse, fs::path("/dev/zero")}) {
    SCOPED_TRACE(file.string());
    try {
      readWholeFile(file, 4095);
      ADD_FAILURE() << "read past its limit";
    } catch (const std::system_error& e) {
      EXPECT_EQ(e.code(), std::errc::file_too_large);
      EXPECT_NE(std::string(e.what()).find("holds more than 4095 bytes"), std::string::npos) << e.what();
    }
  }
}

TEST(WholeFile, AFailedSaveKeepsTheOldFileAndLeavesNoTemporaryFile) {
  const std::vector<std::uint8_t> large(256 * 1024, 0x5a);
  struct Case {
    const char* name;
    bool oldFileExists;
    std::function<void(const fs::path& target)> prepare;  // makes the save fail
    std::function<void(const fs::path& target)> save;
  };
  const std::vector<Case> cases = {
      {"the disk fills up part-way", true, {},
       [&](const fs::path& target) {
         FileSizeLimit limit(4096);
         writeFileAtomically(target, large);
       }},
      {"the disk fills up part-way, no old file", false, {},
       [&](const fs::path& target) {
         FileSizeLimit limit(4096);
         writeFileAtomically(target, large);
       }},
      {"a folder stands where the file goes", false,
       [](const fs::path& target) { fs::create_directory(target); },
       [&](const fs::path& target) { writeFileAtomically(target, bytesOf("new")); }},
      {"the folder is missing", false, {},
       [&](const fs::path& target) { writeFileAtomically(target / "deeper" / "x.solidbak", bytesOf("new")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const fs::path target = dir.path() / "pod.solidbak";
    if (c.oldFileExists) writeFileAtomically(target, bytesOf("the old backup"));
    if (c.prepare) c.prepare(target);
    const std::set<std::string> before = namesIn(dir.path());

    EXPECT_THROW(c.save(target), std::system_error);

    EXPECT_EQ(namesIn(dir.path()), before);
    if (c.oldFileExists) {
      EXPECT_EQ(readWholeFile(target), bytesOf("the old backup"));
    } else if (!c.prepare) {
      EXPECT_FALSE(fs::exists(target));
    }
  }
}

TEST(WholeFile, AMissingFileCannotBeRead) {
  test::TempDir dir;
  EXPECT_THROW(readWholeFile(dir.path() / "none.solidbak"), std::system_error);
}

}  // namespace
}  // namespace nightdial
