#include "pod/rdf/turtle_reader.h"

#include "platform/log.h"
#include "pod/rdf/turtle_parser.h"

namespace nightdial {

ParsedMap turtleToTripleMap(std::string_view text, std::string_view baseUri) {
  std::vector<RdfTriple> triples;
  try {
    triples = parseRdf(text, baseUri);
  } catch (const TurtleParseError& error) {
    debugLog("turtleToTripleMap", error.what());
    return {};
  }
  ParsedMap map;
  for (const auto& t : triples) map[t.subject.text()][t.predicate.value].push_back(t.object.text());
  return map;
}

std::map<std::string, std::map<std::string, std::set<std::string>>> parseTTLMap(std::string_view text) {
  std::map<std::string, std::map<std::string, std::set<std::string>>> map;
  for (const auto& t : parseRdf(text)) map[t.subject.text()][t.predicate.value].insert(t.object.text());
  return map;
}

std::string afterFirstHash(std::string_view iri) {
  const auto hash = iri.find('#');
  return std::string(hash == std::string_view::npos ? iri : iri.substr(hash + 1));
}

OrderedMap<std::string, OrderedMap<std::string, std::string>> getEncFileContent(std::string_view text) {
  OrderedMap<std::string, OrderedMap<std::string, std::string>> content;
  for (const auto& t : parseRdf(text)) {
    if (t.predicate.value.find('#') == std::string::npos) continue;
    const std::string predicate = afterFirstHash(t.predicate.value);
    if (predicate == "type") continue;
    content[afterFirstHash(t.subject.text())].insertOrAssign(predicate, t.object.text());
  }
  return content;
}

}  // namespace nightdial
