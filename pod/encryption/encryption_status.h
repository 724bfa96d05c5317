#pragma once

#include <string>
#include <string_view>

#include "pod/base/paths.h"

namespace nightdial {

/// The result of an encryption check of a Pod resource.
enum class EncryptionStatus { encrypted, notEncrypted, notExist, forbidden, unknown };

/// Whether the resource at `path` is an encrypted document: the status
/// check's notExist, forbidden and unknown come back as they are, a name not
/// ending in ".ttl" is notEncrypted, and a Turtle document is read and
/// judged by isContentEncrypted. Throws NotLoggedInException without a
/// login; any other failure is logged and answers unknown.
EncryptionStatus getFileEncryptionStatus(const std::string& path, PathType pathType = PathType::relativeToData);

/// Whether getFileEncryptionStatus answers encrypted.
bool isFileEncrypted(const std::string& path, PathType pathType = PathType::relativeToData);

/// Whether the Turtle `text` of the document at `url` is encrypted: the URL
/// ends in ".ttl" (any case) and the subject equal to the URL has both
/// solidTerms "iv" and "encData", or both qel ivB64 and qel encryptionKey.
bool isContentEncrypted(std::string_view text, const std::string& url);

}  // namespace nightdial
