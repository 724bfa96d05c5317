#include "pod/acl/perm_log_ttl.h"

#include "pod/rdf/turtle_writer.h"
#include "pod/rdf/vocabulary.h"

namespace nightdial {

std::string genPermLogTTLStr(const std::string& fileUrl) {
  OrderedMap<std::string, TripleValue> predicates;
  predicates.insertOrAssign(vocab::terms()("title"), "Permissions Log");
  predicates.insertOrAssign(vocab::rdfType(), Iri{vocab::foaf()("PersonalProfileDocument")});
  TripleMap map;
  map.insertOrAssign(fileUrl, std::move(predicates));
  return tripleMapToTurtle(map, {vocab::terms()});
}

}  // namespace nightdial
