#include "pod/backup/backup_listing.h"

#include <iterator>
#include <set>
#include <stdexcept>

#include "pod/http/rest_client.h"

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

void collectBackupFiles(const std::string& folderUrl, const std::string& prefix, std::vector<BackupListedFile>& list,
                        const BackupWalkLimits& limits) {
  struct Folder {
    std::string url;
    std::string prefix;
    std::size_t depth;
  };
  // The folders still to list, the next one last: taken from the back, a
  // folder's sub-folders come in their listed order before its siblings,
  // as a depth-first walk gives them.
  std::vector<Folder> pending = {{folderUrl.ends_with('/') ? folderUrl : folderUrl + "/", prefix, 0}};
  std::size_t entries = 0;
  const auto count = [&](std::size_t more, const std::string& url) {
    entries += more;
    if (entries > limits.maxEntries)
      throw std::runtime_error("The data folder holds more than " + std::to_string(limits.maxEntries) +
                               " files and folders (at " + url + "); the walk stops there.");
  };
  while (!pending.empty()) {
    const Folder folder = std::move(pending.back());
    pending.pop_back();
    const ContainerListing listing = podRestClient().getResourcesInContainer(folder.url);
    count(listing.files.size() + listing.subDirs.size(), folder.url);

    std::set<std::string> largeFiles;
    for (const auto& sub : listing.subDirs) {
      if (const auto name = largeFileName(sub)) {
        largeFiles.insert(*name);
        list.push_back({folder.prefix + *name, true});
      }
    }
    for (const auto& file : listing.files) {
      if (file.ends_with(".acl") || file.ends_with(".meta")) continue;
      if (file.ends_with(".ttl") && largeFiles.contains(file.substr(0, file.size() - 4))) continue;
      list.push_back({folder.prefix + file, false});
    }
    std::vector<Folder> below;
    for (const auto& sub : listing.subDirs) {
      if (largeFileName(sub)) continue;
      if (folder.depth == limits.maxDepth)
        throw std::runtime_error("The data folder nests deeper than " + std::to_string(limits.maxDepth) +
                                 " folders (at " + folder.url + sub + "/); the walk stops there.");
      below.push_back({folder.url + sub + "/", folder.prefix + sub + "/", folder.depth + 1});
    }
    pending.insert(pending.end(), std::make_move_iterator(below.rbegin()), std::make_move_iterator(below.rend()));
  }
}

}  // namespace nightdial
