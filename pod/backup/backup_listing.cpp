/*
 * Walks a Pod folder recursively and appends what a backup should contain to the caller's list.
 * Each level adds large files first, then ordinary files, then descends; a listing failure part
 * way leaves the entries already appended.
 */
#include "pod/backup/backup_listing.h"

#include <set>

#include "pod/rest_client.h"

namespace nightdial {
namespace {

constexpr std::string_view kChunkPrefix = ".";
constexpr std::string_view kChunkSuffix = ".chunks";

/// NAME when `folder` is a chunk folder ".NAME.chunks".
std::optional<std::string> largeFileName(const std::string& folder) {
  // The length check demands a name between the two parts: ".a.chunks" gives "a", while ".chunks"
  // and "..chunks" count as ordinary folders. It also keeps the subtraction below from wrapping.
  if (folder.size() <= kChunkPrefix.size() + kChunkSuffix.size() || !folder.starts_with(kChunkPrefix) ||
      !folder.ends_with(kChunkSuffix))
    return std::nullopt;
  return folder.substr(kChunkPrefix.size(), folder.size() - kChunkPrefix.size() - kChunkSuffix.size());
}

}  // namespace

void collectBackupFiles(const std::string& folderUrl, const std::string& prefix, std::vector<BackupListedFile>& list) {
  const std::string url = folderUrl.ends_with('/') ? folderUrl : folderUrl + "/";
  const ContainerListing listing = getResourcesInContainer(url);

  std::set<std::string> largeFiles;
  // Must run before the files, because the set built here tells which NAME.ttl is a large file's
  // metadata; other .ttl files are listed normally.
  for (const auto& folder : listing.subDirs) {
    if (const auto name = largeFileName(folder)) {
      largeFiles.insert(*name);
      list.push_back({prefix + *name, true});
    }
  }
  for (const auto& file : listing.files) {
    if (file.ends_with(".acl") || file.ends_with(".meta")) continue;
    if (file.ends_with(".ttl") && largeFiles.contains(file.substr(0, file.size() - 4))) continue;
    list.push_back({prefix + file, false});
  }
  for (const auto& folder : listing.subDirs) {
    if (largeFileName(folder)) continue;
    collectBackupFiles(url + folder + "/", prefix + folder + "/", list);
  }
}

}  // namespace nightdial
