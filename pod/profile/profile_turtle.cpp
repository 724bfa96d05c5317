#include "pod/profile/profile_turtle.h"

#include <vector>

#include "platform/crypto/base64.h"
#include "platform/trim.h"
#include "pod/rdf/turtle_parser.h"
#include "pod/rdf/turtle_writer.h"
#include "pod/rdf/vocabulary.h"

namespace nightdial {

namespace {

std::string subjectOf(const std::string& webId) { return webId.empty() ? profileFallbackSubject : webId; }

/// The first object of `predicate` for each subject, subjects in the order
/// they first appear.
std::vector<RdfTerm> firstObjects(const std::vector<RdfTriple>& triples, const std::string& predicate) {
  // Only a subject's first value is kept, even if a later one would suit better: with A "", A
  // "Ann", B "Bob" the result is "", "Bob", and extractDisplayName returns "Bob".
  std::vector<std::string> subjects;
  std::vector<RdfTerm> objects;
  for (const auto& triple : triples) {
    if (triple.predicate.value != predicate) continue;
    // text() puts "_:" before a blank node's label, so it cannot be mistaken for an IRI with the
    // same characters.
    const std::string subject = triple.subject.text();
    bool seen = false;
    for (const auto& known : subjects) seen = seen || known == subject;
    if (seen) continue;
    subjects.push_back(subject);
    objects.push_back(triple.object);
  }
  return objects;
}

}  // namespace

std::string displayNameTurtle(const std::string& webId, const std::string& name) {
  TripleMap map;
  OrderedMap<std::string, TripleValue> predicates;
  predicates.insertOrAssign(vocab::foaf()("name"), TripleValue(name));
  predicates.insertOrAssign(vocab::vcard()("fn"), TripleValue(name));
  map.insertOrAssign(subjectOf(webId), std::move(predicates));
  return tripleMapToTurtle(map, {vocab::vcard()});
}

std::string avatarTurtle(const std::string& webId, std::string_view png) {
  TripleMap map;
  OrderedMap<std::string, TripleValue> predicates;
  predicates.insertOrAssign(vocab::vcard()("hasPhoto"), TripleValue(Iri{"data:image/png;base64," + base64Encode(asBytes(png))}));
  map.insertOrAssign(subjectOf(webId), std::move(predicates));
  return tripleMapToTurtle(map, {vocab::vcard()});
}

std::optional<std::string> extractDisplayName(std::string_view turtle) {
  const auto triples = parseRdf(turtle);
  // The predicate is the outer loop, so a usable FOAF name on a later subject still wins over a
  // vCard fn on an earlier one.
  for (const auto& predicate : {vocab::foaf()("name"), vocab::vcard()("fn")}) {
    for (const auto& object : firstObjects(triples, predicate)) {
      if (object.isLiteral() && !trimmed(object.value).empty()) return object.value;
    }
  }
  return std::nullopt;
}

std::optional<std::string> extractAvatarBytes(std::string_view turtle) {
  const auto triples = parseRdf(turtle);
  for (const auto& object : firstObjects(triples, vocab::vcard()("hasPhoto"))) {
    if (object.isBlank() || object.value.empty()) continue;
    const std::string& address = object.value;
    static constexpr std::string_view marker = ";base64,";
    const auto at = address.find(marker);
    // The first non-empty address decides: if it is not a Base64 data address, the result is none
    // and later subjects are not tried.
    if (address.rfind("data:", 0) != 0 || at == std::string::npos) return std::nullopt;
    // In "data:image/png;base64,AAEC" the marker starts at 14 and is 8 long, so decoding starts at
    // 22 and gives the bytes 0, 1, 2.
    const Bytes decoded = base64Decode(std::string_view(address).substr(at + marker.size()));
    if (decoded.empty()) return std::nullopt;
    return std::string(decoded.begin(), decoded.end());
  }
  return std::nullopt;
}

}  // namespace nightdial
