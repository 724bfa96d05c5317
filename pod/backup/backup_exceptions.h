#pragma once

#include <string>

#include "pod/base/pod_exceptions.h"

namespace nightdial {

/// The bytes are not a backup this app can read (not GZip, not JSON, another
/// format or version, an incomplete header, a payload that does not decrypt).
class InvalidBackupFileException : public PodException {
 public:
  explicit InvalidBackupFileException(const std::string& message)
      : PodException("InvalidBackupFileException", message) {}
};

/// The backup was made by another app (its data folder has another first
/// segment).
class BackupAppMismatchException : public PodException {
 public:
  BackupAppMismatchException(std::string backupAppId, std::string currentAppId)
      : PodException("BackupAppMismatchException",
                     "The backup belongs to \"" + backupAppId + "\", not to \"" + currentAppId + "\"."),
        _backupAppId(std::move(backupAppId)),
        _currentAppId(std::move(currentAppId)) {}
  const std::string& backupAppId() const { return _backupAppId; }
  const std::string& currentAppId() const { return _currentAppId; }

 private:
  std::string _backupAppId;
  std::string _currentAppId;
};

}  // namespace nightdial
