#pragma once

#include <stdexcept>
#include <string>

#include "pod/base/paths.h"

namespace nightdial {

/// A Turtle file that has a key entry of its own came back plain: the
/// answer is not taken for its content.
class PlainAnswerForEncryptedFile : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The text of the file at `path` in the Pod of the current login, decrypted
/// when it is stored encrypted. Throws NotLoggedInException,
/// ResourceNotExistException, AccessForbiddenException,
/// PlainAnswerForEncryptedFile or the failure of the read or the decryption.
std::string readPod(const std::string& path, PathType pathType = PathType::relativeToData);

/// How writePod stores a file: `writePod(path, text, {.encrypted = true})`.
struct PodWriteOptions {
  /// Encrypted with a key of its own (Turtle files only).
  bool encrypted = false;
  /// An owner-only access list is made when the file has none.
  bool createAcl = true;
  /// A file that exists is replaced; else it is refused.
  bool overwrite = false;
  /// What `path` is relative to.
  PathType pathType = PathType::relativeToData;
};

/// Writes `content` to the file at `path` as `options` say; refuses
/// protected files.
void writePod(const std::string& path, const std::string& content, PodWriteOptions options = {});

/// Deletes the file at `url`: its shares revoked first (a failure there is
/// logged and deletion goes on), then the file and its individual key. The
/// file's access list stays (see deleteAclForResource). Protected files are
/// refused.
void deleteFile(const std::string& url);

/// Deletes the access list of the resource at `url`.
void deleteAclForResource(const std::string& url);

}  // namespace nightdial
