#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace nightdial {

/// An update that cannot be written safely: an IRI holding a character an
/// IRI reference may not contain, a bad variable name, or a variable where
/// only data may stand. Thrown before anything is sent.
class SparqlUpdateError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

/// One node of a triple in a SPARQL update, already written out. Values
/// from outside (URLs, WebIDs, texts read from a Pod) only ever enter an
/// update through `iri` and `literal`, so none of them can end the IRI or
/// the string early and add triples, patterns or whole operations.
class SparqlTerm {
 public:
  /// `<iri>`; refuses (SparqlUpdateError) an IRI holding a space, a control
  /// character or one of `<>"{}|^`\`, which an IRIREF may not contain.
  static SparqlTerm iri(std::string_view iri);
  /// A string literal in double quotes with quotation marks, backslashes,
  /// line breaks and tabs escaped.
  static SparqlTerm literal(std::string_view text);
  /// `?name`; the name is letters, digits and "_" only.
  static SparqlTerm variable(std::string_view name);

  const std::string& text() const { return _text; }
  bool isVariable() const { return _variable; }

 private:
  SparqlTerm(std::string text, bool variable) : _text(std::move(text)), _variable(variable) {}
  std::string _text;
  bool _variable = false;
};

struct SparqlTriple {
  SparqlTerm subject;
  SparqlTerm predicate;
  SparqlTerm object;
};

/// "INSERT DATA { … }" and "DELETE DATA { … }" of ground triples; a
/// variable among them is refused.
std::string sparqlInsertData(const std::vector<SparqlTriple>& triples);
std::string sparqlDeleteData(const std::vector<SparqlTriple>& triples);
/// "DELETE { … } WHERE { … }" with the same pattern in both parts: removes
/// every triple that matches it.
std::string sparqlDeleteWhere(const std::vector<SparqlTriple>& pattern);

/// Whether `iri` may be written in angle brackets as it is.
bool isSafeSparqlIri(std::string_view iri);

}  // namespace nightdial
