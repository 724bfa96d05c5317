/*
 * Reduces the URLs of missing folders and files to one base folder and the sorted, distinct names
 * below it. The shortest URL determines the base; the base itself and URLs that do not start with
 * it give no name.
 */
#include "frame/services/initial_setup/resource_list.h"

#include <algorithm>

namespace nightdial {
namespace {

// `url` without its last two "/"-separated segments, ending with "/". A URL
// with fewer segments after its authority keeps the authority.
std::string parentOfParent(const std::string& url) {
  const std::size_t scheme = url.find("://");
  const std::size_t authorityEnd = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  std::string kept = url;
  for (int i = 0; i < 2; ++i) {
    const std::size_t slash = kept.rfind('/');
    if (slash == std::string::npos || (authorityEnd != std::string::npos && slash < authorityEnd)) break;
    kept.erase(slash);
  }
  if (authorityEnd != std::string::npos && kept.size() < authorityEnd) kept = url.substr(0, authorityEnd);
  return kept + "/";
}

}  // namespace

ResourceList buildResourceList(const std::vector<std::string>& folders, const std::vector<std::string>& files) {
  std::vector<std::string> all = folders;
  all.insert(all.end(), files.begin(), files.end());
  ResourceList list;
  if (all.empty()) return list;
  // A stable sort keeps folders ahead of files of equal length, so a folder is preferred as the
  // base.
  std::stable_sort(all.begin(), all.end(),
                   [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
  const std::string& shortest = all.front();
  list.base = !shortest.empty() && shortest.back() == '/' ? shortest : parentOfParent(shortest);
  for (const auto& url : all) {
    if (url.size() > list.base.size() && url.compare(0, list.base.size(), list.base) == 0)
      list.names.push_back(url.substr(list.base.size()));
  }
  // std::unique drops only neighbouring repeats, so the names must be sorted first.
  std::sort(list.names.begin(), list.names.end());
  list.names.erase(std::unique(list.names.begin(), list.names.end()), list.names.end());
  return list;
}

}  // namespace nightdial
