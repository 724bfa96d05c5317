#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/crypto/bytes.h"
#include "pod/backup/backup_format.h"

namespace nightdial {

/// A finished export: the file's bytes, its name and how many files it holds.
struct SolidBackupExport {
  Bytes bytes;
  std::string fileName;
  std::size_t fileCount = 0;
};

/// A finished import: how many files were restored, and path → error text
/// for those that were not.
struct SolidBackupImport {
  std::size_t restored = 0;
  std::map<std::string, std::string> failures;
  /// The entries that failed; more than the map holds when several failed
  /// entries share a path.
  std::size_t skipped = 0;
};

/// Called after each file of an export or import with the files handled so
/// far and the total, on the thread that runs the operation.
using BackupProgress = std::function<void(std::size_t done, std::size_t total)>;

/// Backs up the app's data folder in the Pod of the current login into one
/// encrypted file, and restores such a file. The calls block (network,
/// 150,000 PBKDF2 rounds) and are made off the UI thread; they run one file
/// after another.
class SolidBackupService {
 public:
  /// The app id: the data folder path's first segment. Throws
  /// std::runtime_error "Unable to determine the current application name."
  /// when it is empty.
  static std::string currentAppId();

  /// Reads every file of the data folder (decrypting the encrypted ones)
  /// and packs them into a backup encrypted with `securityKey`. Throws
  /// NotLoggedInException ("You must be logged in to create a backup.") and
  /// SecurityKeyVerificationException for a key that does not verify; a
  /// file that cannot be read is logged and left out.
  static SolidBackupExport exportBackup(std::string_view securityKey, const BackupProgress& progress = {});

  /// The header of a backup file (see inspectBackup), decompressed within
  /// backupMaxUncompressedBytes.
  static SolidBackupHeader inspect(ByteView bytes);

  /// Whether the header names this app (and names one at all).
  static bool isSameApplication(const SolidBackupHeader& header);

  /// Whether `key` is the key the backup was made with.
  static bool verifyOriginalKey(const SolidBackupHeader& header, std::string_view key);

  /// Replaces the data folder's contents with the backup's files. In this
  /// order: the login, the app id (BackupAppMismatchException), the original
  /// key and the current key (SecurityKeyVerificationException) are checked
  /// before anything in the Pod changes; the payload is decrypted
  /// (InvalidBackupFileException); then the files that the backup lacks are
  /// deleted and every entry is written (encrypted again with the Pod's
  /// current keys where it was encrypted). An entry that fails (its path
  /// refused among them) is recorded and the next one follows.
  static SolidBackupImport importBackup(std::string_view currentKey, const SolidBackupHeader& header,
                                        std::string_view originalKey, const BackupProgress& progress = {});
};

}  // namespace nightdial
