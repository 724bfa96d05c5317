#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pod/rdf/rdf_term.h"

namespace nightdial {

/// A document that is not valid Turtle (or N-Triples). The message names
/// the line and what was wrong.
class TurtleParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class RdfSyntax { turtle, nTriples };

/// Reads every triple of an RDF document, in document order, with serd.
///
/// Relative IRIs are resolved against `baseUri` and against the document's
/// own base directives; while no base is known they stay as written (the
/// Solid server's container listings name their members relative to the
/// container). Prefixed names are expanded, and an undeclared prefix is an
/// error. Literals keep their lexical form exactly as written, blank nodes
/// keep the labels the document gives them, and anonymous blank nodes get
/// labels that no labelled node of the document uses.
///
/// Throws TurtleParseError on any syntax error; nothing is returned from a
/// document that is only partly valid.
std::vector<RdfTriple> parseRdf(std::string_view text, std::string_view baseUri = {},
                                RdfSyntax syntax = RdfSyntax::turtle);

}  // namespace nightdial
