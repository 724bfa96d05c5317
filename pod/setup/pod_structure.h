#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pod/base/ordered_map.h"

namespace nightdial {

/// Folder path → the file names that must exist in it, in the order they
/// are checked (a folder may appear more than once).
using PodFolderFiles = std::vector<std::pair<std::string, std::vector<std::string>>>;

/// What the structure test found missing in the Pod, each list in the order
/// of the folders and files it was given.
struct PodStructureCheck {
  /// Every folder and file was found (or could not be seen: a 403 or an
  /// unexpected answer counts as present).
  bool allPresent = true;
  /// URLs of the missing folders (with their trailing "/").
  std::vector<std::string> folders;
  /// URLs of the missing files.
  std::vector<std::string> files;
  /// The missing folders' Pod-relative paths.
  std::vector<std::string> folderNames;
  /// The missing files' bare names.
  std::vector<std::string> fileNames;
};

/// Checks the status of every folder and of every file of `files` in the
/// logged-in user's Pod, all at once (one request each, in parallel). Only
/// a resource the server reports as not existing (404) is missing. A check
/// that fails (no login, no connection) fails the whole test with its error.
PodStructureCheck initialStructureTest(const std::vector<std::string>& folders, const PodFolderFiles& files);
PodStructureCheck initialStructureTest(const std::vector<std::string>& folders,
                                       const OrderedMap<std::string, std::vector<std::string>>& files);

/// Whether a structure test's result calls for an update rather than a new
/// set-up: something is missing, but the key file (enc-keys.ttl) is not.
/// No result, or a complete one, is no update. Never throws: a failure is
/// logged as "isPodUpdateMode failed: " + error and answers false.
bool isPodUpdateMode(const std::optional<PodStructureCheck>& result);

}  // namespace nightdial
