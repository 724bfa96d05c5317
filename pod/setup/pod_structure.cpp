#include "pod/setup/pod_structure.h"

#include <algorithm>
#include <exception>
#include <future>

#include "platform/log.h"
#include "pod/base/paths.h"
#include "pod/http/rest_client.h"
#include "pod/base/web_id_source.h"

namespace nightdial {
namespace {

struct PendingCheck {
  std::string url;
  std::string name;
  bool isFile;
  std::future<ResourceStatus> status;
};

PendingCheck startCheck(std::string url, std::string name, bool isFile) {
  // One thread per check: the checks are a handful of small requests whose
  // time is spent waiting for the server, and the REST client is
  // thread-safe.
  auto status =
      std::async(std::launch::async, [url, isFile] { return podRestClient().checkResourceStatus(url,
                                                                                                {.isFile = isFile}); });
  return {std::move(url), std::move(name), isFile, std::move(status)};
}

}  // namespace

PodStructureCheck initialStructureTest(const std::vector<std::string>& folders, const PodFolderFiles& files) {
  // The WebID is read once; every URL of the test is built from it.
  const std::optional<std::string> webId = sessionWebId();
  std::vector<PendingCheck> checks;
  checks.reserve(folders.size() + files.size() * 2);
  // A failure to build a URL (no login) ends the test before any check; the
  // futures already started are waited for by their destructors.
  for (const auto& folder : folders) checks.push_back(startCheck(getDirUrl(folder, webId), folder, false));
  for (const auto& [folder, names] : files)
    for (const auto& name : names) checks.push_back(startCheck(getFileUrl(folder + "/" + name, webId), name, true));

  PodStructureCheck result;
  std::exception_ptr failure;
  for (auto& check : checks) {
    try {
      if (check.status.get() != ResourceStatus::notExist) continue;
    } catch (...) {
      if (!failure) failure = std::current_exception();
      continue;
    }
    result.allPresent = false;
    (check.isFile ? result.files : result.folders).push_back(check.url);
    (check.isFile ? result.fileNames : result.folderNames).push_back(check.name);
  }
  if (failure) std::rethrow_exception(failure);
  return result;
}

PodStructureCheck initialStructureTest(const std::vector<std::string>& folders,
                                       const OrderedMap<std::string, std::vector<std::string>>& files) {
  return initialStructureTest(folders, PodFolderFiles(files.begin(), files.end()));
}

bool isPodUpdateMode(const std::optional<PodStructureCheck>& result) {
  try {
    if (!result || result->allPresent) return false;
    const std::string encKeyPath = getEncKeyPath();
    const std::string keyFileName = encKeyPath.substr(encKeyPath.rfind('/') + 1);
    return std::find(result->fileNames.begin(), result->fileNames.end(), keyFileName) == result->fileNames.end();
  } catch (const std::exception& error) {
    debugPrint(std::string("isPodUpdateMode failed: ") + error.what());
    return false;
  }
}

}  // namespace nightdial
