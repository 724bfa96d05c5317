#pragma once

#include <string>

namespace nightdial {

/// One node of an RDF triple as the parser read it.
struct RdfTerm {
  enum class Kind { iri, blank, literal };

  Kind kind = Kind::iri;
  /// The IRI, the blank-node label without "_:", or the literal's lexical
  /// form exactly as written (escapes decoded).
  std::string value;
  /// A literal's datatype IRI; empty for a plain or language-tagged string.
  std::string datatype;
  /// A literal's language tag; empty when it has none.
  std::string language;

  bool isIri() const { return kind == Kind::iri; }
  bool isBlank() const { return kind == Kind::blank; }
  bool isLiteral() const { return kind == Kind::literal; }

  /// The node as the app's maps hold it: the IRI, "_:" + label for a blank
  /// node, or the literal's lexical form.
  std::string text() const { return kind == Kind::blank ? "_:" + value : value; }

  friend bool operator==(const RdfTerm&, const RdfTerm&) = default;
};

struct RdfTriple {
  RdfTerm subject;
  RdfTerm predicate;
  RdfTerm object;

  friend bool operator==(const RdfTriple&, const RdfTriple&) = default;
};

}  // namespace nightdial
