// The backup dialog's counted texts: " file" takes an "s" unless the count
// is 1, in every message that names a count, and an import with skipped
// files counts as an error.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "frame/services/backup/backup_messages.h"

namespace nightdial {
namespace {

// Each count goes through the bare count text and the three messages built around it, so a message
// that formed its own plural would differ from the expected one.
TEST(BackupMessages, CountsAreSingularForOneAndPluralOtherwise) {
  struct Case {
    std::size_t count;
    const char* files;
  };
  // 11 and 21 end in the digit 1 but are still plural; a rule that looked at the last digit would
  // give "21 file".
  for (const Case& c : {Case{0, "0 files"}, Case{1, "1 file"}, Case{2, "2 files"}, Case{11, "11 files"},
                        Case{21, "21 files"}}) {
    SCOPED_TRACE(c.count);
    const std::string files = c.files;
    EXPECT_EQ(backupFileCount(c.count), files);

    const BackupMessage saved = exportSavedMessage(c.count, "/home/a/b c.solidbak");
    EXPECT_EQ(saved.text, "Backed up " + files + " to \"/home/a/b c.solidbak\".");
    EXPECT_FALSE(saved.error);

    // With nothing skipped the brackets are left out altogether, and even a restore of 0 files is
    // no error.
    const BackupMessage restored = importDoneMessage(c.count, 0);
    EXPECT_EQ(restored.text, "Restored " + files + ".");
    EXPECT_FALSE(restored.error);

    EXPECT_EQ(importKeysExplanation(c.count),
              "This backup holds " + files +
                  ". Enter the original security key it was created with, and the current security key for this "
                  "Pod. Restoring overwrites the contents of this app's data folder, after which the app closes and "
                  "you open it again.");
  }
}

TEST(BackupMessages, SkippedFilesAreCountedInBracketsAndMakeTheImportAnError) {
  struct Case {
    std::size_t restored, skipped;
    const char* text;
  };
  // The noun follows the restored count, not the skipped one: 1 restored and 3 skipped gives "1
  // file (3 skipped)". One skipped file is enough to set the error flag, however many were
  // restored.
  for (const Case& c : {Case{1, 1, "Restored 1 file (1 skipped)."}, Case{0, 2, "Restored 0 files (2 skipped)."},
                        Case{2, 1, "Restored 2 files (1 skipped)."}, Case{1, 3, "Restored 1 file (3 skipped)."}}) {
    SCOPED_TRACE(c.text);
    const BackupMessage message = importDoneMessage(c.restored, c.skipped);
    EXPECT_EQ(message.text, c.text);
    EXPECT_TRUE(message.error);
  }
}

}  // namespace
}  // namespace nightdial
