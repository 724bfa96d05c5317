#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "pod/base/ordered_map.h"
#include "pod/rdf/vocabulary.h"

namespace nightdial {

/// An object written as an IRI.
struct Iri {
  std::string value;
  friend bool operator==(const Iri&, const Iri&) = default;
};

/// An object written as a literal with a datatype or a language tag (not
/// both; the language wins when both are set).
struct Literal {
  std::string lexical;
  std::string datatype;
  std::string language;
  friend bool operator==(const Literal&, const Literal&) = default;
};

/// One object of a triple: a text (written as a string literal), an IRI or
/// a literal.
using TripleObject = std::variant<std::string, Iri, Literal>;

/// The value of one predicate: a single object or a collection of them
/// (one triple per element, in order).
class TripleValue {
 public:
  TripleValue(std::string text) : _objects{std::move(text)} {}
  TripleValue(const char* text) : _objects{std::string(text)} {}
  TripleValue(Iri iri) : _objects{std::move(iri)} {}
  TripleValue(Literal literal) : _objects{std::move(literal)} {}
  TripleValue(std::vector<TripleObject> objects) : _objects(std::move(objects)) {}
  TripleValue(std::initializer_list<TripleObject> objects) : _objects(objects) {}
  TripleValue() = default;

  const std::vector<TripleObject>& objects() const { return _objects; }

 private:
  std::vector<TripleObject> _objects;
};

/// Subject IRI → predicate IRI → value, both levels in document order.
using TripleMap = OrderedMap<std::string, OrderedMap<std::string, TripleValue>>;

/// The prefixes a written document binds, in order.
using PrefixBindings = std::vector<Namespace>;

/// Refused input to tripleMapToTurtle: duplicated objects, an IRI that
/// cannot be written, text that is not UTF-8. Nothing is written.
class TripleMapError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

/// The object as a plain text: the text, the IRI or the lexical form.
std::string tripleObjectText(const TripleObject& object);

/// Writes a triple map as Turtle with the given prefix bindings.
///
/// A predicate whose value lists the same object twice is refused with
/// "Duplicated triples " + line break + "subject: S," + line break +
/// "predicate: P," + line break + "objects: [o1, o2]." (TripleMapError).
std::string tripleMapToTurtle(const TripleMap& tripleMap, const PrefixBindings& bindings);

}  // namespace nightdial
