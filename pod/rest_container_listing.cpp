#include "pod/rest_container_listing.h"

#include <algorithm>
#include <string>

#include "pod/turtle_reader.h"

namespace nightdial {
namespace {

constexpr std::string_view kLdp = "http://www.w3.org/ns/ldp#";
constexpr std::string_view kRdfType = "http://www.w3.org/1999/02/22-rdf-syntax-ns#type";

bool isContainerType(const std::string& type) {
  return type == std::string(kLdp) + "Container" || type == std::string(kLdp) + "BasicContainer";
}

}  // namespace

ContainerListing parseContainerListing(std::string_view turtle, std::string_view containerUrl) {
  // No base is given, so the names keep the relative form the server used.
  const ParsedMap map = turtleToTripleMap(turtle);
  const std::string contains = std::string(kLdp) + "contains";
  std::vector<std::string> members;
  for (const std::string& subject : {std::string(), std::string(containerUrl)}) {
    const auto* predicates = map.find(subject);
    if (!predicates) continue;
    if (const auto* objects = predicates->find(contains))
      for (const auto& member : *objects)
        if (std::find(members.begin(), members.end(), member) == members.end()) members.push_back(member);
  }

  ContainerListing listing;
  for (const std::string& member : members) {
    bool folder = member.ends_with('/');
    if (const auto* predicates = map.find(member))
      if (const auto* types = predicates->find(std::string(kRdfType)))
        folder = folder || std::any_of(types->begin(), types->end(), isContainerType);
    std::string name = member;
    if (!containerUrl.empty() && name.starts_with(containerUrl) && name.size() > containerUrl.size())
      name.erase(0, containerUrl.size());
    if (folder) {
      if (name.ends_with('/')) name.pop_back();
      listing.subDirs.push_back(std::move(name));
    } else {
      listing.files.push_back(std::move(name));
    }
  }
  return listing;
}

}  // namespace nightdial
