#include "pod/paths.h"

#include <glib.h>

#include <filesystem>
#include <mutex>

#include "pod/uri_parts.h"
#include "pod/web_id_source.h"

namespace nightdial {
namespace {

// Guards the stored name. It is not recursive, so code holding it must not call appDirName() or a
// path getter, which lock it again.
std::mutex dirNameMutex;
// Hands out a reference to the shared value, so the caller must hold dirNameMutex for as long as
// it uses the result. Empty means that no name has been set yet.
std::optional<std::string>& storedDirName() {
  static std::optional<std::string> name;
  return name;
}

std::string under(std::string_view folder) { return appDirName() + "/" + std::string(folder); }

std::string podUrl(std::string_view path, const std::optional<std::string>& webId) {
  const std::optional<std::string> id = webId ? webId : sessionWebId();
  if (!id) throw PodPathError("No WebID available: not logged in");
  const auto parts = parseUriParts(*id);
  if (!parts) throw PodPathError("WebID is null");
  if (parts->segments.empty()) throw PodPathError("Invalide WebID (" + *id + ")");
  return parts->origin + "/" + parts->segments.front() + "/" + std::string(path);
}

bool hasScheme(std::string_view name) {
  if (name.empty() || !g_ascii_isalpha(name.front())) return false;
  for (std::size_t i = 1; i < name.size(); ++i) {
    const char c = name[i];
    if (c == ':') return true;
    if (!g_ascii_isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return false;
}

}  // namespace

void setAppDirName(std::string_view name, const AppInfo& info) {
  std::lock_guard lock(dirNameMutex);
  storedDirName() = name.empty() ? info.canonicalName() : std::string(name);
}

std::string appDirName() {
  {
    // The name is copied out under the lock, and the block releases it before the app's
    // information is asked for the fallback.
    std::lock_guard lock(dirNameMutex);
    if (storedDirName()) return *storedDirName();
  }
  return AppInfo::current().canonicalName();
}

std::vector<std::string> generateDefaultFolders() {
  return {appDirName(),      under("sharing"), under("shared"),        under("data"),
          under("encryption"), under("logs"),  under("notifications"), under("profile")};
}

// These file names are written out again in the path getters below, so a renamed file has to be
// changed in both places.
OrderedMap<std::string, std::vector<std::string>> generateDefaultFiles() {
  OrderedMap<std::string, std::vector<std::string>> files;
  files.insertOrAssign(under("sharing"), {"public-key.ttl", "public-key.ttl.acl"});
  files.insertOrAssign(under("logs"), {"permissions-log.ttl", "permissions-log.ttl.acl"});
  files.insertOrAssign(under("shared"), {".acl"});
  files.insertOrAssign(under("encryption"), {"enc-keys.ttl", "ind-keys.ttl"});
  files.insertOrAssign(under("notifications"), {".acl"});
  files.insertOrAssign(under("profile"), {".acl"});
  return files;
}

std::string getEncKeyPath() { return under("encryption/enc-keys.ttl"); }
std::string getIndKeyPath() { return under("encryption/ind-keys.ttl"); }
std::string getPubKeyPath() { return under("sharing/public-key.ttl"); }
std::string getPubIndKeyPath() { return under("sharing/public-ind-keys.ttl"); }
std::string getAuthUserIndKeyPath() { return under("sharing/auth-user-ind-keys.ttl"); }
std::string getSharedKeyFilePath() { return under("shared/shared-keys.ttl"); }
std::string getPermLogFilePath() { return under("logs/permissions-log.ttl"); }

std::string getDataDirPath() { return under("data"); }
std::string getEncDirPath() { return under("encryption"); }
std::string getSharedDirPath() { return under("shared"); }

std::string getFileUrl(std::string_view path, const std::optional<std::string>& webId) {
  return podUrl(path, webId);
}

std::string getDirUrl(std::string_view path, const std::optional<std::string>& webId) {
  std::string url = podUrl(path, webId);
  if (!url.ends_with('/')) url.push_back('/');
  return url;
}

std::string generateResourceUrlFromPath(PathType type, std::string_view path,
                                        const std::optional<std::string>& webId) {
  switch (type) {
    case PathType::relativeToData:
      return getFileUrl(getDataDirPath() + "/" + std::string(path), webId);
    case PathType::relativeToApp:
      return getFileUrl(appDirName() + "/" + std::string(path), webId);
    case PathType::relativeToPod:
      return getFileUrl(path, webId);
    // An absolute URL is returned as it came: not encoded, and without needing a WebID or a login.
    case PathType::absoluteUrl:
      break;
  }
  return std::string(path);
}

std::string generateWebIdFromResourceUrl(std::string_view url) {
  const auto parts = parseUriParts(url);
  if (!parts) throw PodPathError("Invalid URL: " + std::string(url));
  if (parts->segments.empty()) throw PodPathError("No element");
  return parts->origin + "/" + parts->segments.front() + "/profile/card#me";
}

std::string extractResourcePathFromUrl(std::string_view url, bool isFile) {
  const auto parts = parseUriParts(url);
  if (!parts) throw PodPathError("Invalid URL: " + std::string(url));
  std::string path;
  for (std::size_t i = 1; i < parts->segments.size(); ++i) {
    if (i > 1) path.push_back('/');
    path += decodeSegment(parts->segments[i]);
  }
  if (!isFile && !path.ends_with('/')) path.push_back('/');
  return path;
}

std::string getResAclFile(std::string_view url, bool isFile) {
  std::string text(url);
  // Keeps the call repeatable: the list of a list is the list itself.
  if (text.ends_with(".acl")) return text;
  if (isFile || text.ends_with('/')) return text + ".acl";
  return text + "/.acl";
}

std::string normalizeFilePath(std::string_view path) {
  std::string normalised(path);
  constexpr char separator = std::filesystem::path::preferred_separator;
  if constexpr (separator != '/') {
    for (char& c : normalised) {
      if (c == separator) c = '/';
    }
  }
  // Compared by whole segments, so that "nightdial/database/x" is not taken
  // for a path inside "nightdial/data".
  const std::string dataDir = getDataDirPath();
  if (normalised == dataDir || normalised.starts_with(dataDir + "/")) return normalised;
  return dataDir + "/" + normalised;
}

std::string filenameToResourceUrl(std::string_view name, bool isFile, bool isFileUrl) {
  // Tested before normalising, which would otherwise place a full URL inside the data folder.
  if (isFileUrl || hasScheme(name)) return std::string(name);
  const std::string path = normalizeFilePath(name);
  return isFile ? getFileUrl(path) : getDirUrl(path);
}

std::string getExtDirUrl(std::string_view url, std::string_view folderName) {
  // An empty name would be found at position 0 and give "/" instead of an empty answer.
  if (folderName.empty()) return {};
  const auto at = url.find(folderName);
  if (at == std::string_view::npos) return {};
  std::string prefix(url.substr(0, at + folderName.size()));
  if (!prefix.ends_with('/')) prefix.push_back('/');
  return prefix;
}

std::string getUniqueIdResUrl(std::string_view a, std::string_view b) {
  const std::string joined = std::string(a) + std::string(b);
  gchar* digest = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(joined.data()),
                                              joined.size());
  std::string hex(digest);
  g_free(digest);
  return hex;
}

std::set<std::string> protectedFiles() {
  // Built once per app folder name and then kept.
  static std::mutex mutex;
  static std::string builtFor;
  static std::set<std::string> files;
  const std::string dirName = appDirName();
  std::lock_guard lock(mutex);
  // The set is never empty once built, so emptiness marks the first call. A changed folder name
  // forces a rebuild, as every entry begins with it.
  if (builtFor != dirName || files.empty()) {
    files.clear();
    for (const auto& path : {getEncKeyPath(), getIndKeyPath(), getPubKeyPath(), getPubIndKeyPath(),
                             getAuthUserIndKeyPath(), getSharedKeyFilePath(), getPermLogFilePath()}) {
      files.insert(path);
      files.insert(path + ".acl");
    }
    for (const auto& folder : generateDefaultFolders()) files.insert(folder + "/.acl");
    builtFor = dirName;
  }
  // Returned as a copy, made while the lock is still held, so a later rebuild cannot change a set
  // that a caller is using.
  return files;
}

bool isFileProtected(std::string_view url) { return protectedFiles().count(extractResourcePathFromUrl(url)) != 0; }

}  // namespace nightdial
