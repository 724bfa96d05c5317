#include "pod/acl/acl_reader.h"

#include "pod/http/rest_client.h"

#include <stdexcept>

#include "pod/base/paths.h"
#include "pod/rdf/turtle_parser.h"
#include "pod/rdf/turtle_reader.h"
#include "pod/base/utf8.h"

namespace nightdial {

ParsedAcl parseACL(std::string_view text) {
  ParsedAcl acl;
  for (const auto& t : parseRdf(text)) {
    const std::string predicate = afterFirstHash(t.predicate.value);
    const std::string object = t.object.text();
    const bool keepWhole = predicate == "agent" || predicate == "agentClass";
    acl[afterFirstHash(t.subject.text())][predicate].push_back(keepWhole ? object : afterFirstHash(object));
  }
  return acl;
}

PermissionMap extractAclPerm(const ParsedAcl& acl) {
  PermissionMap permissions;
  for (const auto& [authorization, predicates] : acl) {
    static const std::vector<std::string> none;
    const auto* found = predicates.find("mode");
    const std::vector<std::string>& modes = found ? *found : none;
    for (const char* type : {"agent", "agentClass", "agentGroup"}) {
      const auto* agents = predicates.find(type);
      if (!agents) continue;
      for (const auto& agent : *agents) {
        if (auto* record = permissions.find(agent)) {
          record->permissions.insert(record->permissions.end(), modes.begin(), modes.end());
          record->agentType = type;
        } else {
          permissions.insertOrAssign(agent, AclPermission{modes, type});
        }
      }
    }
  }
  return permissions;
}

ParsedAcl readAcl(const std::string& url, bool isFile, const ResourceFetcher& fetch) {
  const std::string aclUrl = getResAclFile(url, isFile);
  const std::vector<std::uint8_t> body = fetch(aclUrl);
  const std::string text(body.begin(), body.end());
  if (!isValidUtf8(text)) throw std::runtime_error("The access control list " + aclUrl + " is not valid UTF-8");
  return parseACL(text);
}

PermissionMap readPermission(std::string_view name, bool isFile, bool isFileUrl, const ResourceFetcher& fetch) {
  return extractAclPerm(readAcl(filenameToResourceUrl(name, isFile, isFileUrl), isFile, fetch));
}

namespace {
std::vector<std::uint8_t> fetchWithPodClient(const std::string& url) { return podRestClient().getResource(url); }
}  // namespace

ParsedAcl readAcl(const std::string& url, bool isFile) { return readAcl(url, isFile, fetchWithPodClient); }

PermissionMap readPermission(std::string_view name, bool isFile, bool isFileUrl) {
  return readPermission(name, isFile, isFileUrl, fetchWithPodClient);
}

}  // namespace nightdial
