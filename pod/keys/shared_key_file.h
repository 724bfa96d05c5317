#pragma once

#include "pod/keys/shared_key_manager.h"

namespace nightdial {

/// Reads app/shared/shared-keys.ttl of the logged-in user: one record per
/// subject (the resource-id IRI) that has a "sharedKey", holding the
/// encrypted "path", "accessList" and "sharedKey" (data vocabulary) as
/// written; subjects without "sharedKey" are skipped. A file that does not
/// exist (any status but `exist`) gives an empty table. Read failures of
/// the REST client propagate.
SharedKeyTable readSharedIndKey();

}  // namespace nightdial
