#pragma once

#include <stdexcept>
#include <string>

#include "pod/paths.h"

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

/// Writes `content` to the file at `path`, encrypted with a key of its own
/// when `encrypted`; refuses protected files and, unless `overwrite`, a file
/// that exists. With `createAcl`, an owner-only access list is made when the
/// file has none.
void writePod(const std::string& path, const std::string& content, bool encrypted, bool createAcl = true,
              bool overwrite = false, PathType pathType = PathType::relativeToData);

/// Deletes the file at `url`: its shares revoked first (a failure there is
/// logged and deletion goes on), then the file and its individual key. The
/// file's access list stays (see deleteAclForResource). Protected files are
/// refused.
void deleteFile(const std::string& url);

/// Deletes the access list of the resource at `url`.
void deleteAclForResource(const std::string& url);

}  // namespace nightdial
