#include "pod/acl/revoke_permission.h"

#include <exception>

#include "platform/log.h"
#include "pod/acl/acl_reader.h"
#include "pod/encryption/encrypt_file_in_place.h"
#include "pod/base/paths.h"
#include "pod/acl/perm_log_entry.h"
#include "pod/base/pod_exceptions.h"
#include "pod/http/rest_client.h"
#include "pod/acl/revoke_acl.h"
#include "pod/acl/revoke_groups.h"
#include "pod/acl/revoke_shared_keys.h"
#include "pod/base/web_id_source.h"

namespace nightdial {
namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string typeName(RecipientType type) {
  switch (type) {
    case RecipientType::individual: return "individual";
    case RecipientType::group: return "group";
    case RecipientType::public_: return "public";
    case RecipientType::authUser: return "authUser";
  }
  return "unknown";
}

bool isClass(RecipientType type) { return type == RecipientType::public_ || type == RecipientType::authUser; }

}  // namespace

SolidFunctionCallStatus revokePermission(const std::string& name, const std::string& owner, bool isFile,
                                         bool isFileUrl, const std::string& granter,
                                         const std::vector<std::string>& modes, const std::string& recipient,
                                         RecipientType recipientType, const DocumentKeySource& keys) {
  const std::string url = filenameToResourceUrl(name, isFile, isFileUrl);
  if (podRestClient().checkResourceStatus(url, {.isFile = isFile}) != ResourceStatus::exist)
    return SolidFunctionCallStatus::fail;

  const std::vector<std::string> members =
      recipientType == RecipientType::group ? readGroupTtl(groupFileUrl(recipient)) : std::vector{recipient};

  const bool encrypted = checkFileEnc(url, keys);
  if (encrypted) {
    if (isClass(recipientType)) {
      removeSharedKeyUserClass(url, recipientType);
    } else {
      for (const auto& member : members)
        if (podRestClient().checkPodInitialised(member)) removeSharedKey(member, getUniqueIdResUrl(url, member));
    }
  }

  removePermissionAcl(isFile, owner, recipientType, recipient, url);

  if (encrypted && isClass(recipientType)) {
    debugPrint("[revokePermission] re-encrypting " + quoted(url) + " after revoking " + typeName(recipientType) +
               " access");
    encryptFileInPlace(url, keys);
  }

  const std::string logPath = getPermLogFilePath();
  const std::string ownerLog = getFileUrl(logPath, owner);
  const std::string granterLog = getFileUrl(logPath, granter);
  for (const auto& member : members) {
    const LogEntry entry = createPermLogEntry(owner, granter, modes, member, url);
    addPermLogLine(entry, ownerLog);
    if (granterLog != ownerLog) addPermLogLine(entry, granterLog);
    if (!isClass(recipientType) && podRestClient().checkPodInitialised(member))
      addPermLogLine(entry, getFileUrl(logPath, member));
  }
  return SolidFunctionCallStatus::success;
}

SolidFunctionCallStatus revokePermissionToRecipients(const std::string& name, bool isFile, bool isFileUrl,
                                                     const DocumentKeySource& keys) {
  try {
    const std::optional<std::string> owner = sessionWebId();
    if (!owner) throw NotLoggedInException("User must be logged in to revoke permissions");
    const PermissionMap permissions = readPermission(name, isFile, isFileUrl);
    int count = 0;
    for (const auto& [recipient, held] : permissions) {
      if (recipient == *owner) continue;
      debugPrint("Revoking permission for " + recipient + "...");
      revokePermission(name, *owner, isFile, isFileUrl, *owner, held.permissions, recipient,
                       getRecipientType(held.agentType, recipient), keys);
      ++count;
    }
    if (count > 0) debugPrint("Permission revoked for " + std::to_string(count) + " recipients");
    return SolidFunctionCallStatus::success;
  } catch (const std::exception& error) {
    debugPrint(std::string("Error revoking permissions to recipients of user' note: ") + error.what());
    throw;
  }
}

}  // namespace nightdial
