#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace nightdial {

/// Why a backup call failed, as the backup dialog tells it apart.
enum class BackupFailureKind {
  none,
  notLoggedIn,   ///< no login
  wrongKey,      ///< a security key does not verify (message says which)
  invalidFile,   ///< not a readable backup of this format (message shown as is)
  appMismatch,   ///< made by another app (`backupAppId`)
  failed,        ///< anything else (message is the error's text)
};

struct BackupFailure {
  BackupFailureKind kind = BackupFailureKind::none;
  std::string message;
  std::string backupAppId;
  bool ok() const { return kind == BackupFailureKind::none; }
};

/// A finished export: the file's bytes, its proposed name, its file count.
struct BackupExportOutcome {
  BackupFailure failure;
  std::vector<std::uint8_t> bytes;
  std::string fileName;
  std::size_t fileCount = 0;
};

/// What the header of a chosen backup file says.
struct BackupInspectOutcome {
  BackupFailure failure;
  std::string appId;
  std::size_t fileCount = 0;
  bool sameApplication = false;
};

/// A finished import: files restored, and path → error for those skipped.
struct BackupImportOutcome {
  BackupFailure failure;
  std::size_t restored = 0;
  std::size_t skipped = 0;
  std::map<std::string, std::string> failures;
};

/// Called on the login side's thread after each file with the files done
/// and the total; the frame moves it to the main loop.
using BackupProgressFn = std::function<void(std::size_t done, std::size_t total)>;

}  // namespace nightdial
