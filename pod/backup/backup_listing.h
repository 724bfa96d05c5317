#pragma once

#include <string>
#include <vector>

namespace nightdial {

/// A file of the data folder as a backup sees it.
struct BackupListedFile {
  /// Relative to the data folder, "/" between folders, names as the server
  /// lists them (percent-encoded).
  std::string path;
  bool large = false;
};

/// Every file under the folder at `folderUrl`, depth first, each path
/// prefixed with `prefix`: a hidden ".NAME.chunks" folder stands for the
/// large file NAME (its metadata NAME.ttl and chunks are not listed
/// separately), access lists (".acl") and descriptions (".meta") are left
/// out, and every other sub-folder is walked. Listing failures propagate.
void collectBackupFiles(const std::string& folderUrl, const std::string& prefix, std::vector<BackupListedFile>& list);

}  // namespace nightdial
