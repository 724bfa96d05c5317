#pragma once

#include <string>

#include "pod/acl/acl.h"

namespace nightdial {

/// The URL of the shared-key file in the Pod of `memberWebId`: the WebID
/// with "profile/card#me" replaced by the shared key file path.
std::string sharedKeyFileUrlOf(const std::string& memberWebId);

/// Removes the shared-key record `id` (the hexadecimal resource id) from the
/// shared-key file in the Pod of `memberWebId`, when the file exists and
/// holds it.
void removeSharedKey(const std::string& memberWebId, const std::string& id);

/// Removes every class-wide key of `resourceUrl` from the owner's key file
/// for `type` (public-ind-keys.ttl for everyone, auth-user-ind-keys.ttl for
/// the authenticated users), when the file exists. Other types are refused
/// with AclError.
void removeSharedKeyUserClass(const std::string& resourceUrl, RecipientType type);

/// The SPARQL texts the two send, for a record read from the file and for a
/// resource URL.
std::string sharedKeyRemovalUpdate(const std::string& id, const std::string& path, const std::string& accessList,
                                   const std::string& sharedKey);
std::string classKeyRemovalUpdate(const std::string& resourceUrl);

}  // namespace nightdial
