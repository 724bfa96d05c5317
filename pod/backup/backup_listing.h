#pragma once

#include <cstddef>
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

/// How far a walk of the data folder goes: folders below the first one, and
/// files and folders met in all. A Pod may list a new sub-folder at every
/// level, or a folder of millions of names; the walk stops there.
struct BackupWalkLimits {
  std::size_t maxDepth = 64;
  std::size_t maxEntries = 100000;
};

/// Every file under the folder at `folderUrl`, depth first, each path
/// prefixed with `prefix`: a hidden ".NAME.chunks" folder stands for the
/// large file NAME (its metadata NAME.ttl and chunks are not listed
/// separately), access lists (".acl") and descriptions (".meta") are left
/// out, and every other sub-folder is walked, one listing after another
/// (never by recursion). Listing failures propagate; a folder deeper than
/// `limits.maxDepth` or more than `limits.maxEntries` files and folders
/// stop the walk with a std::runtime_error that says which.
void collectBackupFiles(const std::string& folderUrl, const std::string& prefix, std::vector<BackupListedFile>& list,
                        const BackupWalkLimits& limits = {});

}  // namespace nightdial
