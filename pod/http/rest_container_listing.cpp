#include "pod/http/rest_container_listing.h"

#include <algorithm>
#include <set>
#include <string>

#include "platform/log.h"
#include "platform/url.h"
#include "platform/utf8_case.h"
#include "pod/base/pod_exceptions.h"
#include "pod/rdf/turtle_parser.h"
#include "pod/rdf/vocabulary.h"

namespace nightdial {
namespace {

constexpr const char* kLogOwner = "PodRestClient";

bool isContainerType(const RdfTerm& type) {
  const auto& ldp = vocab::ldp();
  return type.isIri() && (type.value == ldp("Container") || type.value == ldp("BasicContainer"));
}

std::string withTrailingSlash(std::string path) {
  if (!path.ends_with('/')) path.push_back('/');
  return path;
}

// "text/turtle; charset=utf-8" → "text/turtle".
std::string mediaType(std::string_view contentType) {
  std::string_view type = contentType.substr(0, contentType.find(';'));
  while (!type.empty() && (type.front() == ' ' || type.front() == '\t')) type.remove_prefix(1);
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
  return asciiToLower(type);
}

}  // namespace

ContainerListing parseContainerListing(std::string_view turtle, std::string_view containerUrl,
                                       const std::optional<std::string>& contentType) {
  const auto container = Url::parse(containerUrl);
  if (!container)
    throw AccessFailedException("Cannot list " + std::string(containerUrl) + ": not an http or https URL");
  const std::string folderPath = withTrailingSlash(container->path());
  const std::string folderUrl = container->origin() + folderPath;
  if (contentType && mediaType(*contentType) != "text/turtle")
    throw AccessFailedException("The listing of " + folderUrl + " is not Turtle but " + *contentType);

  std::vector<RdfTriple> triples;
  try {
    triples = parseRdf(turtle, folderUrl);
  } catch (const TurtleParseError& error) {
    throw AccessFailedException("The listing of " + folderUrl + " is not valid Turtle: " + error.what());
  }

  auto isTheContainer = [&](const RdfTerm& term) {
    if (!term.isIri()) return false;
    const auto url = Url::parse(term.value);
    return url && url->sameOrigin(*container) && !url->query() && !url->fragment() &&
           withTrailingSlash(url->path()) == folderPath;
  };

  std::set<std::string> typedAsContainer;
  for (const auto& triple : triples) {
    if (triple.predicate.value != vocab::rdfType() || !isContainerType(triple.object)) continue;
    if (const auto url = Url::parse(triple.subject.value)) typedAsContainer.insert(url->text());
  }

  const std::string contains = vocab::ldp()("contains");
  ContainerListing listing;
  std::set<std::pair<bool, std::string>> seen;
  for (const auto& triple : triples) {
    if (triple.predicate.value != contains || !isTheContainer(triple.subject)) continue;
    const RdfTerm& object = triple.object;
    const auto member = object.isIri() ? Url::parse(object.value) : std::nullopt;
    std::string name;
    if (member && member->sameOrigin(*container) && !member->query() && !member->fragment() &&
        member->path().starts_with(folderPath))
      name = member->path().substr(folderPath.size());
    bool folder = name.ends_with('/');
    if (folder) name.pop_back();
    if (name.empty() || name.find('/') != std::string::npos) {
      debugLog(kLogOwner, "Listing of " + folderUrl + " names " + object.text() +
                              ", which is not directly inside it; left out");
      continue;
    }
    folder = folder || typedAsContainer.count(member->text()) != 0;
    if (!seen.insert({folder, name}).second) continue;
    (folder ? listing.subDirs : listing.files).push_back(std::move(name));
  }
  return listing;
}

}  // namespace nightdial
