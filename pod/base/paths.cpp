#include "pod/base/paths.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "platform/crypto/digest.h"
#include "platform/crypto/hex.h"
#include "platform/url.h"
#include "pod/base/web_id_source.h"

namespace nightdial {
namespace {

std::mutex dirNameMutex;
std::optional<std::string>& storedDirName() {
  static std::optional<std::string> name;
  return name;
}

std::string under(std::string_view folder) { return appDirName() + "/" + std::string(folder); }

std::string podUrl(std::string_view path, const std::optional<std::string>& webId) {
  const std::optional<std::string> id = webId ? webId : sessionWebId();
  if (!id) throw PodPathError("No WebID available: not logged in");
  const auto webIdUrl = Url::parse(*id);
  if (!webIdUrl) throw PodPathError("WebID is null");
  const auto segments = webIdUrl->pathSegments();
  if (segments.empty()) throw PodPathError("Invalide WebID (" + *id + ")");
  // A path holds names as they are (decoded); they are encoded here, once,
  // so that the URL sent and the URL a DPoP proof names are the same text
  // ("my notes.ttl" becomes "my%20notes.ttl"). A "%" in a name is a percent
  // sign: "100%41.ttl" is a file of that name, not "100A.ttl", so that a
  // path read back from a URL (extractResourcePathFromUrl) names the same
  // URL again.
  return webIdUrl->origin() + "/" + segments.front() + "/" + encodeDecodedPath(path);
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool hasScheme(std::string_view name) {
  if (name.empty() || !isAsciiLetter(name.front())) return false;
  for (std::size_t i = 1; i < name.size(); ++i) {
    const char c = name[i];
    if (c == ':') return true;
    if (!isAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  return false;
}

// The path with empty segments left out, so that "a//b" and "a/b/" name
// the same file as "a/b".
std::string withoutEmptySegments(std::string_view path) {
  std::string out;
  std::size_t start = 0;
  while (start <= path.size()) {
    const auto slash = std::min(path.find('/', start), path.size());
    if (slash > start) {
      if (!out.empty()) out.push_back('/');
      out.append(path.substr(start, slash - start));
    }
    start = slash + 1;
  }
  return out;
}

}  // namespace

void setAppDirName(std::string_view name, const AppInfo& info) {
  std::lock_guard lock(dirNameMutex);
  storedDirName() = name.empty() ? info.canonicalName() : std::string(name);
}

std::string appDirName() {
  {
    std::lock_guard lock(dirNameMutex);
    if (storedDirName()) return *storedDirName();
  }
  return AppInfo::current().canonicalName();
}

std::vector<std::string> generateDefaultFolders() {
  return {appDirName(),      under("sharing"), under("shared"),        under("data"),
          under("encryption"), under("logs"),  under("notifications"), under("profile")};
}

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
    case PathType::absoluteUrl:
      break;
  }
  return std::string(path);
}

std::string generateWebIdFromResourceUrl(std::string_view url) {
  const auto parsed = Url::parse(url);
  if (!parsed) throw PodPathError("Invalid URL: " + std::string(url));
  const auto segments = parsed->pathSegments();
  if (segments.empty()) throw PodPathError("No element");
  return parsed->origin() + "/" + segments.front() + "/profile/card#me";
}

std::string extractResourcePathFromUrl(std::string_view url, bool isFile) {
  const auto parsed = Url::parse(url);
  if (!parsed) throw PodPathError("Invalid URL: " + std::string(url));
  const auto segments = parsed->pathSegments();
  std::string path;
  for (std::size_t i = 1; i < segments.size(); ++i) {
    if (i > 1) path.push_back('/');
    path += percentDecode(segments[i]);
  }
  if (!isFile && !path.ends_with('/')) path.push_back('/');
  return path;
}

std::string decodedListedPath(std::string_view listedPath) {
  std::string out;
  std::size_t start = 0;
  for (;;) {
    const auto slash = listedPath.find('/', start);
    const std::string_view segment =
        listedPath.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    const std::string decoded = percentDecode(segment);
    if (decoded.find('/') != std::string::npos)
      throw PodPathError("A name in " + std::string(listedPath) + " holds an encoded \"/\"");
    out += decoded;
    if (slash == std::string_view::npos) break;
    out.push_back('/');
    start = slash + 1;
  }
  return out;
}

std::string getResAclFile(std::string_view url, bool isFile) {
  std::string text(url);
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
  if (isFileUrl || hasScheme(name)) return std::string(name);
  const std::string path = normalizeFilePath(name);
  return isFile ? getFileUrl(path) : getDirUrl(path);
}

std::string getExtDirUrl(std::string_view url, std::string_view folderName) {
  if (folderName.empty()) return {};
  const auto at = url.find(folderName);
  if (at == std::string_view::npos) return {};
  std::string prefix(url.substr(0, at + folderName.size()));
  if (!prefix.ends_with('/')) prefix.push_back('/');
  return prefix;
}

std::string getUniqueIdResUrl(std::string_view a, std::string_view b) {
  const std::string joined = std::string(a) + std::string(b);
  return toHex(sha256(asBytes(joined)));
}

std::set<std::string> protectedFiles() {
  // Built once per app folder name and then kept.
  static std::mutex mutex;
  static std::string builtFor;
  static std::set<std::string> files;
  const std::string dirName = appDirName();
  std::lock_guard lock(mutex);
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
  return files;
}

bool isFileProtected(std::string_view url) {
  return protectedFiles().count(withoutEmptySegments(extractResourcePathFromUrl(url))) != 0;
}

}  // namespace nightdial
