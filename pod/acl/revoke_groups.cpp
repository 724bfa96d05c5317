#include "pod/acl/revoke_groups.h"

#include <algorithm>
#include <stdexcept>

#include "pod/base/paths.h"
#include "pod/http/rest_client.h"
#include "pod/rdf/turtle_reader.h"
#include "pod/rdf/vocabulary.h"

namespace nightdial {

std::string groupFileUrl(const std::string& fragment) {
  if (fragment.empty() || fragment == "." || fragment == ".." ||
      fragment.find_first_of("/\\") != std::string::npos)
    throw std::invalid_argument("Invalid group name: " + fragment);
  return getFileUrl(getDataDirPath() + "/" + fragment);
}

std::vector<std::string> extractGroupMembers(
    const std::map<std::string, std::map<std::string, std::set<std::string>>>& map) {
  const std::string hasMember = vocab::vcard()("hasMember");
  std::vector<std::string> members;
  for (const auto& [subject, predicates] : map) {
    const auto found = predicates.find(hasMember);
    if (found == predicates.end()) continue;
    for (const auto& member : found->second)
      if (std::find(members.begin(), members.end(), member) == members.end()) members.push_back(member);
  }
  return members;
}

std::vector<std::string> readGroupTtl(const std::string& url) {
  const HttpBody body = podRestClient().getResource(url);
  return extractGroupMembers(parseTTLMap(std::string(body.begin(), body.end())));
}

}  // namespace nightdial
