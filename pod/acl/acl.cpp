#include "pod/acl/acl.h"

#include <algorithm>

#include "platform/utf8_case.h"
#include "pod/rdf/turtle_writer.h"
#include "pod/rdf/vocabulary.h"
#include "pod/base/web_id_source.h"

namespace nightdial {
namespace {

constexpr AccessMode allModes[] = {AccessMode::read, AccessMode::write, AccessMode::control, AccessMode::append};

std::string webIdDocumentNamespace(const std::string& webId) {
  return webId.substr(0, webId.find('#')) + "#";
}

void grant(AccessMap& map, const std::string& predicate, const std::string& agent, const AccessModes& modes) {
  for (AccessMode mode : modes) {
    auto& agents = map[mode][predicate];
    if (std::find(agents.begin(), agents.end(), agent) == agents.end()) agents.push_back(agent);
  }
}

}  // namespace

std::string_view accessModeName(AccessMode mode) {
  switch (mode) {
    case AccessMode::read:
      return "Read";
    case AccessMode::write:
      return "Write";
    case AccessMode::control:
      return "Control";
    case AccessMode::append:
      return "Append";
  }
  return "";
}

AccessMode getAccessMode(std::string_view mode) {
  const std::string name = asciiToLower(mode);
  for (AccessMode candidate : allModes)
    if (name == asciiToLower(accessModeName(candidate))) return candidate;
  throw AclError("Wrong access mode given\nMode: " + std::string(mode));
}

const std::string& publicAgentClass() {
  static const std::string iri = vocab::foaf()("Agent");
  return iri;
}

const std::string& authenticatedAgentClass() {
  static const std::string iri = vocab::acl()("AuthenticatedAgent");
  return iri;
}

RecipientType getRecipientType(std::string_view predicate, std::string_view agent) {
  if (predicate == "agent") return RecipientType::individual;
  if (predicate == "agentGroup") return RecipientType::group;
  if (predicate == "agentClass") {
    if (agent == publicAgentClass()) return RecipientType::public_;
    if (agent == authenticatedAgentClass()) return RecipientType::authUser;
    throw AclError("Unknown agent class " + std::string(agent) + ": neither everyone nor authenticated users");
  }
  throw AclError("Unknown grant predicate " + std::string(predicate) + " for agent " + std::string(agent));
}

AccessMap getAccessMap(const std::string& owner, const AclGrants& grants) {
  AccessMap map;
  AccessModes ownerModes = grants.ownerAccess;
  ownerModes.insert(AccessMode::control);
  grant(map, "agent", owner, ownerModes);
  for (const auto& [webId, modes] : grants.thirdPartyAccess) grant(map, "agent", webId, modes);
  for (const auto& [group, modes] : grants.groupAccess) grant(map, "agentGroup", group, modes);
  if (!grants.publicAccess.empty()) grant(map, "agentClass", publicAgentClass(), grants.publicAccess);
  if (!grants.authUserAccess.empty()) grant(map, "agentClass", authenticatedAgentClass(), grants.authUserAccess);
  return map;
}

std::string genAclTurtle(const std::string& resourceUrl, const AclGrants& grants) {
  const std::optional<std::string> owner = grants.externalWebId.empty() ? sessionWebId() : grants.externalWebId;
  if (!owner) throw AclError("Not logged in: cannot perform permission operation");
  if (owner->empty()) throw AclError("Invalid owner WebID: cannot be empty");
  if (grants.thirdPartyAccess.contains(*owner)) {
    throw AclError("Owner WebID cannot also be in third party access list");
  }

  const std::string target = grants.isFile ? resourceUrl.substr(resourceUrl.rfind('/') + 1) : "./";
  const auto& acl = vocab::acl();

  TripleMap map;
  for (const auto& [mode, byPredicate] : getAccessMap(*owner, grants)) {
    OrderedMap<std::string, TripleValue> predicates;
    predicates.insertOrAssign(vocab::rdfType(), Iri{acl("Authorization")});
    predicates.insertOrAssign(acl("accessTo"), Iri{target});
    if (!grants.isFile) predicates.insertOrAssign(acl("default"), Iri{"./"});
    for (const char* predicate : {"agent", "agentGroup", "agentClass"}) {
      const auto* agents = byPredicate.find(predicate);
      if (!agents || agents->empty()) continue;
      std::vector<TripleObject> objects;
      for (const auto& agent : *agents) objects.emplace_back(Iri{agent});
      predicates.insertOrAssign(acl(predicate), std::move(objects));
    }
    predicates.insertOrAssign(acl("mode"), Iri{acl(accessModeName(mode))});
    map.insertOrAssign("#" + std::string(accessModeName(mode)), std::move(predicates));
  }

  PrefixBindings bindings{{"#", ""}, acl, {webIdDocumentNamespace(*owner), "c0"}};
  int index = 1;
  for (const auto& [webId, modes] : grants.thirdPartyAccess) {
    bindings.push_back({webIdDocumentNamespace(webId), "c" + std::to_string(index++)});
  }
  return tripleMapToTurtle(map, bindings);
}

}  // namespace nightdial
