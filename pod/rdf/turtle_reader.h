#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pod/base/ordered_map.h"

namespace nightdial {

/// Subject → predicate → objects, as the app reads a document: every node
/// as a plain text (an IRI, "_:" + a blank-node label, or a literal's
/// lexical form exactly as written, so numbers and booleans read as
/// written). One object is a list of one; a predicate given several
/// objects for a subject lists them all in document order.
using ParsedMap = OrderedMap<std::string, OrderedMap<std::string, std::vector<std::string>>>;

/// Reads a Turtle document into a ParsedMap. Never fails: a document that
/// is not valid Turtle reads as an empty map, so callers see "missing"
/// rather than "broken". Relative IRIs are resolved against `baseUri`
/// (and the document's own base), and stay as written while there is none.
ParsedMap turtleToTripleMap(std::string_view text, std::string_view baseUri = {});

/// Subject IRI → predicate IRI → the set of object texts. Throws
/// TurtleParseError on invalid Turtle.
std::map<std::string, std::map<std::string, std::set<std::string>>> parseTTLMap(std::string_view text);

/// For every triple whose predicate holds a "#": the subject's part after
/// its first "#" → the predicate's part after its first "#" → the object's
/// text; rdf:type-like predicates (local part "type") are skipped and a
/// later triple with the same keys replaces the value. Throws
/// TurtleParseError on invalid Turtle.
OrderedMap<std::string, OrderedMap<std::string, std::string>> getEncFileContent(std::string_view text);

/// The part of `iri` after its first "#", or all of it when it has none.
std::string afterFirstHash(std::string_view iri);

}  // namespace nightdial
