#pragma once

#include <cstddef>
#include <string>

#include "auth/session/login_backend_backup.h"

namespace nightdial {

/// A message of the backup dialog: its text and whether it is an error;
/// a notice (a step the user cancelled) is neither a success nor an error.
struct BackupMessage {
  std::string text;
  bool error = false;
  bool notice = false;
};

/// "Backup cancelled." / "Import cancelled.": notices.
BackupMessage backupCancelledMessage();
BackupMessage importCancelledMessage();

/// "1 file" / "3 files".
std::string backupFileCount(std::size_t count);

/// "Backed up 3 files to "/home/a/x.solidbak"."
BackupMessage exportSavedMessage(std::size_t count, const std::string& path);
/// The export message of a failed export.
BackupMessage exportFailureMessage(const BackupFailure& failure);
/// "Restored 3 files." or "Restored 2 files (1 skipped)." (an error).
BackupMessage importDoneMessage(std::size_t restored, std::size_t skipped);
/// The import message of a failed inspection or import.
BackupMessage importFailureMessage(const BackupFailure& failure);
/// The refusal of a backup made by another app.
std::string appMismatchMessage(const std::string& backupAppId);
/// The text of the key dialog of an import.
std::string importKeysExplanation(std::size_t fileCount);

}  // namespace nightdial
