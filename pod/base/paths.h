#pragma once

#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pod/base/app_info.h"
#include "pod/base/ordered_map.h"

namespace nightdial {

/// How a path handed to a read or write is to be understood.
enum class PathType {
  relativeToData = 0,  ///< relative to the app's data folder
  relativeToApp = 1,   ///< relative to the app folder
  relativeToPod = 2,   ///< relative to the Pod root
  absoluteUrl = 3,     ///< already a full URL
};

/// A URL that cannot be built: no WebID (not logged in), a WebID that is
/// not a URL ("WebID is null"), or one without a path ("Invalide WebID (…)").
class PodPathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Sets the app folder's name for the whole process: a non-empty name is
/// taken unchanged, an empty one becomes the app's canonical name. Until it
/// is first set, the canonical name of the running app is used.
void setAppDirName(std::string_view name, const AppInfo& info = AppInfo::current());
/// The app folder's name ("nightdial").
std::string appDirName();

/// The app's folders, Pod-relative and without a trailing "/", in the order
/// they are checked and created (parents first).
std::vector<std::string> generateDefaultFolders();
/// Folder path → the files that must exist in it for the Pod to count as
/// set up, in order.
OrderedMap<std::string, std::vector<std::string>> generateDefaultFiles();

/// Pod-relative paths of the app's key and log files.
std::string getEncKeyPath();
std::string getIndKeyPath();
std::string getPubKeyPath();
std::string getPubIndKeyPath();
std::string getAuthUserIndKeyPath();
std::string getSharedKeyFilePath();
std::string getPermLogFilePath();

/// Pod-relative folder paths (without a trailing "/").
std::string getDataDirPath();
std::string getEncDirPath();
std::string getSharedDirPath();

/// The URL of a Pod-relative path in the Pod of `webId`, or of the
/// logged-in user when none is given: the WebID's origin, "/", the WebID's
/// first path segment, "/", the path with each of its names percent-encoded
/// (`encodePathSegment`: "my notes.ttl" gives "my%20notes.ttl", an escape
/// already there stays). Never adds a trailing slash. Throws PodPathError
/// when there is no usable WebID.
std::string getFileUrl(std::string_view path, const std::optional<std::string>& webId = std::nullopt);
/// As getFileUrl, with a trailing slash guaranteed.
std::string getDirUrl(std::string_view path, const std::optional<std::string>& webId = std::nullopt);

/// The URL of `path` read as `type` says.
std::string generateResourceUrlFromPath(PathType type, std::string_view path,
                                        const std::optional<std::string>& webId = std::nullopt);

/// The owner's WebID of any resource URL: its origin, "/", its first path
/// segment, "/profile/card#me". Throws PodPathError ("No element") for a
/// URL without path segments.
std::string generateWebIdFromResourceUrl(std::string_view url);

/// The URL's path segments without the first (the Pod's name), decoded and
/// joined with "/"; with `isFile` false a trailing slash is guaranteed.
/// Throws PodPathError for a text that is not an absolute URL.
std::string extractResourcePathFromUrl(std::string_view url, bool isFile = true);

/// The decoded form of a relative path as a container listing gives it
/// (names percent-encoded, as backup entries keep them): each segment
/// decoded. Throws PodPathError for a segment that decodes to a "/" (it
/// would name another folder).
std::string decodedListedPath(std::string_view listedPath);

/// The URL of the resource's access control list.
std::string getResAclFile(std::string_view url, bool isFile = true);

/// The path with "/" as separator, placed in the data folder unless it
/// already lies there.
std::string normalizeFilePath(std::string_view path);

/// A name with a URL scheme, or any name when `isFileUrl` is set, comes back
/// unchanged; any other name is normalised and made the logged-in user's
/// file URL (`isFile`) or folder URL.
std::string filenameToResourceUrl(std::string_view name, bool isFile, bool isFileUrl);

/// The prefix of `url` that ends with the first occurrence of `folderName`,
/// with a trailing slash guaranteed; empty when the name does not occur.
std::string getExtDirUrl(std::string_view url, std::string_view folderName);

/// The lower-case hexadecimal SHA-256 of the UTF-8 bytes of `a` followed by
/// `b` (64 characters).
std::string getUniqueIdResUrl(std::string_view a, std::string_view b);

/// The Pod-relative paths that ordinary writes and deletes may not touch:
/// the key and log files, their lists, and every app folder's list.
std::set<std::string> protectedFiles();
/// Whether the URL's Pod-relative path is protected. Empty segments do not
/// count: "nightdial//encryption/enc-keys.ttl" and a trailing "/" name the
/// protected file as well.
bool isFileProtected(std::string_view url);

}  // namespace nightdial
