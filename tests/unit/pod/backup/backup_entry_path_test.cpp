// Which backup entry paths may be restored into the data folder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pod/backup/backup_entry_path.h"

namespace nightdial {
namespace {

TEST(BackupEntryPath, PathsThatCouldLeaveTheDataFolderAreRefused) {
  const std::vector<std::string> refused = {
      "",
      "/etc/passwd",
      "../outside.ttl",
      "notes/../../outside.ttl",
      "notes/..",
      "./a.ttl",
      "notes/./a.ttl",
      "notes//a.ttl",
      "notes/",
      "notes\\..\\a.ttl",
      "a\\b.ttl",
      std::string("a\nb.ttl"),
      std::string("a\x01.ttl"),
      std::string("a\x7f.ttl"),
      std::string("a\0b.ttl", 7),
      "%2e%2e/outside.ttl",
      "notes/%2E%2e/x.ttl",
      "%2e/x.ttl",
      "a%2fb/../x.ttl",
      "a%2Fx.ttl",
      "a%5cx.ttl",
      "a%0ax.ttl",
      "https://evil.example/x.ttl",
      std::string("caf\xc3", 4),
  };
  for (const auto& path : refused) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(backupPathProblem(path).has_value());
  }
}

TEST(BackupEntryPath, OrdinaryPathsPass) {
  const std::vector<std::string> accepted = {
      "a.ttl", "notes/today.ttl", "my%20notes.ttl", ".hidden.ttl", "..a.ttl", "a..b/c.ttl", "caf\xc3\xa9.txt",
      "deep/er/still/x.bin", "100%.txt", "a:b.ttl"};
  for (const auto& path : accepted) {
    SCOPED_TRACE(path);
    EXPECT_EQ(backupPathProblem(path), std::nullopt);
  }
  EXPECT_EQ(lastPathSegment("media/clip.bin"), "clip.bin");
  EXPECT_EQ(lastPathSegment("clip.bin"), "clip.bin");
}

}  // namespace
}  // namespace nightdial
