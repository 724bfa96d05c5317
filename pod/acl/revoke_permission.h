#pragma once

#include <string>
#include <vector>

#include "pod/acl/acl.h"
#include "pod/encryption/retrieve_enc_key.h"
#include "pod/acl/revoke_status.h"

namespace nightdial {

/// Withdraws what `recipient` (of `recipientType`) holds on the resource
/// `name` (see filenameToResourceUrl) of `owner`: its shared keys, its
/// place in the access list, a class-wide exposure of an encrypted file
/// (the file is encrypted again), and records the revocation of `modes`
/// in the permission logs of the owner, the granter and each member whose
/// Pod has this app's shared folder. Answers `fail`, changing nothing,
/// when the resource does not exist. Each step is a request of its own; a
/// failing one throws and leaves the steps before it done.
SolidFunctionCallStatus revokePermission(const std::string& name, const std::string& owner, bool isFile,
                                         bool isFileUrl, const std::string& granter,
                                         const std::vector<std::string>& modes, const std::string& recipient,
                                         RecipientType recipientType,
                                         const DocumentKeySource& keys = keyManagerKeys());

/// Revokes the shares of every agent of the resource's access list but
/// the logged-in owner, one after another. Runs on the calling thread (a
/// sequence of blocking requests: call it from a worker). Failures are
/// logged and thrown on.
SolidFunctionCallStatus revokePermissionToRecipients(const std::string& name, bool isFile = true,
                                                     bool isFileUrl = false,
                                                     const DocumentKeySource& keys = keyManagerKeys());

}  // namespace nightdial
