#include "frame/services/backup/backup_messages.h"

namespace nightdial {

std::string backupFileCount(std::size_t count) {
  return std::to_string(count) + " file" + (count == 1 ? "" : "s");
}

BackupMessage exportSavedMessage(std::size_t count, const std::string& path) {
  return {"Backed up " + backupFileCount(count) + " to \"" + path + "\".", false};
}

BackupMessage exportFailureMessage(const BackupFailure& failure) {
  switch (failure.kind) {
    case BackupFailureKind::notLoggedIn: return {"You must be logged in to create a backup.", true};
    case BackupFailureKind::wrongKey: return {"Incorrect security key.", true};
    // appMismatch and invalidFile have no text of their own for an export, so they end up here
    // too.
    default: return {"Backup failed: " + failure.message, true};
  }
}

BackupMessage importDoneMessage(std::size_t restored, std::size_t skipped) {
  std::string text = "Restored " + backupFileCount(restored);
  // A single skipped file makes the whole result an error, even when others were restored; with
  // none skipped the bracketed part is left out.
  if (skipped > 0) text += " (" + std::to_string(skipped) + " skipped)";
  return {text + ".", skipped > 0};
}

std::string appMismatchMessage(const std::string& backupAppId) {
  return "This backup was created by a different application (\"" + backupAppId + "\") and cannot be restored here.";
}

BackupMessage importFailureMessage(const BackupFailure& failure) {
  switch (failure.kind) {
    case BackupFailureKind::notLoggedIn: return {"You must be logged in to restore a backup.", true};
    case BackupFailureKind::appMismatch: return {appMismatchMessage(failure.backupAppId), true};
    // These two show the failure's message without the "Restore failed: " prefix, so it has to
    // stand as a sentence by itself.
    case BackupFailureKind::wrongKey:
    case BackupFailureKind::invalidFile: return {failure.message, true};
    default: return {"Restore failed: " + failure.message, true};
  }
}

std::string importKeysExplanation(std::size_t fileCount) {
  return "This backup holds " + backupFileCount(fileCount) +
         ". Enter the original security key it was created with, and the current security key for this Pod. "
         "Restoring overwrites the contents of this app's data folder, after which the app closes and you open it "
         "again.";
}

BackupMessage backupCancelledMessage() { return {"Backup cancelled.", false, true}; }

BackupMessage importCancelledMessage() { return {"Import cancelled.", false, true}; }

}  // namespace nightdial
