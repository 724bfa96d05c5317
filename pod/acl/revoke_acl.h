#pragma once

#include <string>

#include "pod/acl/acl.h"
#include "pod/acl/acl_reader.h"

namespace nightdial {

/// The grants of `permissions` that stay when `recipient` loses its share:
/// everything but the owner, the text "card#me" and the recipient, with the
/// owner reset to Read, Write and Control. Agent classes other than
/// everyone and the authenticated users have no place in the grants and
/// are left out.
AclGrants remainingGrants(const PermissionMap& permissions, bool isFile, const std::string& ownerWebId,
                          const std::string& recipient);

/// Rewrites the list of `resourceUrl` without `recipient`: reads the list
/// (the URL followed by ".acl"), deletes the group file of a `group`
/// recipient, and writes the list of the remaining grants. Answers "ok".
std::string removePermissionAcl(bool isFile, const std::string& ownerWebId, RecipientType recipientType,
                                const std::string& recipient, const std::string& resourceUrl);

}  // namespace nightdial
