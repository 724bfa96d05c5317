// Deleting a Pod file: its shares withdrawn first, then the file and the
// user's key of it.

#include <exception>
#include <stdexcept>

#include "platform/log.h"
#include "pod/keys/key_manager.h"
#include "pod/base/paths.h"
#include "pod/files/pod_files.h"
#include "pod/http/rest_client.h"
#include "pod/acl/revoke_permission.h"

namespace nightdial {

void deleteFile(const std::string& url) {
  if (isFileProtected(url)) throw std::runtime_error("Delete protected file is not allowed");
  const std::string path = extractResourcePathFromUrl(url);
  try {
    // The URL itself names the file wherever it lies; the Pod-relative path
    // would be read as relative to the data folder.
    revokePermissionToRecipients(url, true, true);
  } catch (const std::exception& error) {
    debugPrint("Warning: could not revoke permissions for \"" + path + "\" (ACL may not exist): " + error.what());
  }
  podRestClient().deleteResource(url, ResourceContentType::turtleText);
  KeyManager::instance().removeIndividualKey(path);
}

}  // namespace nightdial
