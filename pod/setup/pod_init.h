#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pod/acl/acl.h"

namespace nightdial {

class SecureStore;

/// The access list that the set-up writes for one of its ".acl" files: the
/// resource it protects and what it grants besides the owner's Read, Write
/// and Control.
struct SetupAcl {
  std::string resourceUrl;
  AclGrants grants;
};

/// The set-up's access list for the file at `aclUrl`, or nothing when the
/// URL does not name an access list (its name's last "."-part is not
/// "acl"). public-key.ttl.acl lets everyone read the public key;
/// permissions-log.ttl.acl lets everyone append to the log; the list of the
/// app folder's notifications/ lets everyone append to that folder; the one
/// of the app folder's shared/ lets everyone read it and authenticated users
/// read and write it (the folders are matched by their place below the Pod
/// root, never by a "/shared/" elsewhere in the URL); every other folder is
/// the owner's alone.
std::optional<SetupAcl> setupAclFor(const std::string& aclUrl);

/// Sets up the app's folder in the logged-in user's Pod: creates
/// `missingFolders` (URLs, parents first) in order, makes the keys from
/// `securityKey` (or, when the Pod has keys, verifies it against them and
/// completes any key file a broken set-up left missing), writes the access
/// lists and the permissions log among `missingFiles` (URLs; none: every
/// default file), and marks the Pod as set up in `store`.
///
/// Throws NotLoggedInException("Can not initialise POD without logging
/// in"), std::runtime_error("Can not initialise POD without creating " +
/// the encryption folder's URL) when that folder neither exists nor is to
/// be created, SecurityKeyVerificationException for a wrong key on a Pod
/// with keys, and the REST errors of a folder or file that cannot be
/// created. What was created before a failure stays.
void initPod(std::string_view securityKey, const std::vector<std::string>& missingFolders,
             const std::vector<std::string>& missingFiles, SecureStore& store);

}  // namespace nightdial
