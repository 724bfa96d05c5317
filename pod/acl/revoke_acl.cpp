#include "pod/acl/revoke_acl.h"

#include "platform/log.h"
#include "pod/http/rest_client.h"
#include "pod/acl/revoke_groups.h"

namespace nightdial {
namespace {

void addModes(AccessModes& to, const std::vector<std::string>& names) {
  for (const auto& name : names) to.insert(getAccessMode(name));
}

}  // namespace

AclGrants remainingGrants(const PermissionMap& permissions, bool isFile, const std::string& ownerWebId,
                          const std::string& recipient) {
  AclGrants grants;
  grants.isFile = isFile;
  grants.externalWebId = ownerWebId;
  grants.ownerAccess = {AccessMode::read, AccessMode::write, AccessMode::control};
  for (const auto& [agent, held] : permissions) {
    if (agent == ownerWebId || agent == "card#me" || agent == recipient) continue;
    if (held.agentType == "agentClass") {
      if (agent == publicAgentClass())
        addModes(grants.publicAccess, held.permissions);
      else if (agent == authenticatedAgentClass())
        addModes(grants.authUserAccess, held.permissions);
      else
        debugPrint("[removePermissionAcl] dropping unknown agent class " + agent);
    } else if (held.agentType == "agentGroup") {
      addModes(grants.groupAccess[agent], held.permissions);
    } else {
      addModes(grants.thirdPartyAccess[agent], held.permissions);
    }
  }
  return grants;
}

std::string removePermissionAcl(bool isFile, const std::string& ownerWebId, RecipientType recipientType,
                                const std::string& recipient, const std::string& resourceUrl) {
  const PermissionMap permissions = extractAclPerm(readAcl(resourceUrl, true));
  const AclGrants grants = remainingGrants(permissions, isFile, ownerWebId, recipient);
  if (recipientType == RecipientType::group)
    podRestClient().deleteResource(groupFileUrl(recipient), ResourceContentType::turtleText);
  return podRestClient().updateAclFileContent(resourceUrl, genAclTurtle(resourceUrl, grants));
}

}  // namespace nightdial
