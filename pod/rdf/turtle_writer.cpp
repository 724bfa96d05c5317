#include "pod/rdf/turtle_writer.h"

#include <serd/serd.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string_view>

#include "pod/base/utf8.h"

namespace nightdial {
namespace {

const uint8_t* bytes(const std::string& text) { return reinterpret_cast<const uint8_t*>(text.c_str()); }

SerdNode uriNode(const std::string& iri) { return serd_node_from_substring(SERD_URI, bytes(iri), iri.size()); }
SerdNode literalNode(const std::string& text) {
  return serd_node_from_substring(SERD_LITERAL, bytes(text), text.size());
}

// serd writes characters that an IRI may not hold as \u escapes, which no
// Turtle reader accepts, so such IRIs are refused before anything is
// written.
void checkIri(const std::string& iri) {
  for (unsigned char c : iri) {
    if (c <= 0x20 || c == '<' || c == '>' || c == '"' || c == '{' || c == '}' || c == '|' || c == '^' ||
        c == '`' || c == '\\') {
      throw TripleMapError("Invalid IRI in triple map: " + iri);
    }
  }
  if (!isValidUtf8(iri)) throw TripleMapError("Invalid IRI in triple map (not UTF-8): " + iri);
}

void checkText(const std::string& text) {
  // A NUL would end serd's copy of the literal early.
  if (!isValidUtf8(text) || text.find('\0') != std::string::npos) {
    throw TripleMapError("Invalid text in triple map (not UTF-8, or a NUL character)");
  }
}

std::string objectsAsText(const std::vector<TripleObject>& objects) {
  std::string out = "[";
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (i) out += ", ";
    out += tripleObjectText(objects[i]);
  }
  return out + "]";
}

void checkNoDuplicates(const std::string& subject, const std::string& predicate,
                       const std::vector<TripleObject>& objects) {
  for (std::size_t i = 0; i < objects.size(); ++i) {
    for (std::size_t j = i + 1; j < objects.size(); ++j) {
      if (objects[i] == objects[j]) {
        throw TripleMapError("Duplicated triples \nsubject: " + subject + ",\npredicate: " + predicate +
                             ",\nobjects: " + objectsAsText(objects) + ".");
      }
    }
  }
}

std::size_t digitsAt(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  return end - at;
}

// The xsd local name ("integer", "decimal", "double") of the Turtle numeric
// literal the text is, or nothing when it is none:
//   INTEGER [+-]? [0-9]+
//   DECIMAL [+-]? [0-9]* '.' [0-9]+
//   DOUBLE  [+-]? ([0-9]+ '.' [0-9]* | '.' [0-9]+ | [0-9]+) [eE] [+-]? [0-9]+
std::optional<std::string_view> turtleNumberKind(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const std::size_t whole = digitsAt(text, at);
  at += whole;
  std::size_t fraction = 0;
  const bool point = at < text.size() && text[at] == '.';
  if (point) {
    ++at;
    fraction = digitsAt(text, at);
    at += fraction;
  }
  if (whole == 0 && fraction == 0) return std::nullopt;
  if (at == text.size()) {
    if (!point) return "integer";
    return fraction > 0 ? std::optional<std::string_view>("decimal") : std::nullopt;
  }
  if (text[at] != 'e' && text[at] != 'E') return std::nullopt;
  ++at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const std::size_t exponent = digitsAt(text, at);
  return exponent > 0 && at + exponent == text.size() ? std::optional<std::string_view>("double") : std::nullopt;
}

// serd writes every xsd:integer and xsd:boolean literal, and an xsd:decimal
// one with a "." inside, in the bare short form without looking at the
// lexical form, so "abc.def"^^xsd:decimal would come out as the word
// abc.def and "1"^^xsd:boolean as an integer: neither reads back. Such a
// literal is written in the quoted form "..."^^xsd:type instead, which is
// what this answers.
bool needsQuotedForm(const Literal& literal) {
  const auto& xsd = vocab::xsd();
  if (!literal.language.empty()) return false;
  if (literal.datatype == xsd("boolean")) return literal.lexical != "true" && literal.lexical != "false";
  for (std::string_view type : {"integer", "decimal"})
    if (literal.datatype == xsd(type)) return turtleNumberKind(literal.lexical) != type;
  return false;
}

// The prefix under which the document binds the XSD namespace: the caller's
// own binding of it, else "xsd" (or "xsd1", "xsd2", ... when the caller uses
// that name for something else).
std::string xsdPrefix(const PrefixBindings& bindings) {
  const std::string& xsdIri = vocab::xsd().iri;
  for (const auto& ns : bindings)
    if (ns.iri == xsdIri) return ns.prefix;
  auto taken = [&](const std::string& name) {
    return std::any_of(bindings.begin(), bindings.end(), [&](const Namespace& ns) { return ns.prefix == name; });
  };
  std::string name = "xsd";
  for (int i = 1; taken(name); ++i) name = "xsd" + std::to_string(i);
  return name;
}

void checkObject(const TripleObject& object) {
  if (const auto* text = std::get_if<std::string>(&object)) {
    checkText(*text);
  } else if (const auto* iri = std::get_if<Iri>(&object)) {
    checkIri(iri->value);
  } else {
    const auto& literal = std::get<Literal>(object);
    checkText(literal.lexical);
    if (!literal.datatype.empty()) checkIri(literal.datatype);
    for (unsigned char c : literal.language) {
      if (!std::isalnum(c) && c != '-') throw TripleMapError("Invalid language tag in triple map: " + literal.language);
    }
  }
}

size_t appendToString(const void* buffer, size_t length, void* stream) {
  static_cast<std::string*>(stream)->append(static_cast<const char*>(buffer), length);
  return length;
}

}  // namespace

std::string tripleObjectText(const TripleObject& object) {
  if (const auto* text = std::get_if<std::string>(&object)) return *text;
  if (const auto* iri = std::get_if<Iri>(&object)) return iri->value;
  return std::get<Literal>(object).lexical;
}

std::string tripleMapToTurtle(const TripleMap& tripleMap, const PrefixBindings& bindings) {
  // Everything is checked first, so that a refused map writes nothing.
  for (const auto& [subject, predicates] : tripleMap) {
    checkIri(subject);
    for (const auto& [predicate, value] : predicates) {
      checkIri(predicate);
      checkNoDuplicates(subject, predicate, value.objects());
      for (const auto& object : value.objects()) checkObject(object);
    }
  }
  for (const auto& ns : bindings) {
    checkIri(ns.iri);
    checkText(ns.prefix);
  }

  std::string out;
  std::unique_ptr<SerdEnv, decltype(&serd_env_free)> env(serd_env_new(nullptr), &serd_env_free);
  std::unique_ptr<SerdWriter, decltype(&serd_writer_free)> writer(
      serd_writer_new(SERD_TURTLE, static_cast<SerdStyle>(SERD_STYLE_ABBREVIATED | SERD_STYLE_CURIED), env.get(),
                      nullptr, &appendToString, &out),
      &serd_writer_free);
  if (!writer) throw std::runtime_error("Cannot create a Turtle writer");

  // A typed literal whose short form would not read back is written with
  // its datatype as a prefixed name, the one form in which serd keeps the
  // quotes; the XSD namespace is then bound if the caller did not bind it.
  bool quotedTypedLiterals = false;
  for (const auto& [subject, predicates] : tripleMap)
    for (const auto& [predicate, value] : predicates)
      for (const auto& object : value.objects())
        if (const auto* literal = std::get_if<Literal>(&object)) quotedTypedLiterals |= needsQuotedForm(*literal);
  PrefixBindings allBindings = bindings;
  const std::string xsdName = xsdPrefix(bindings);
  if (quotedTypedLiterals && std::none_of(bindings.begin(), bindings.end(), [](const Namespace& ns) {
        return ns.iri == vocab::xsd().iri;
      }))
    allBindings.push_back({vocab::xsd().iri, xsdName});

  for (const auto& ns : allBindings) {
    SerdNode name = literalNode(ns.prefix);
    SerdNode iri = uriNode(ns.iri);
    if (serd_writer_set_prefix(writer.get(), &name, &iri) != SERD_SUCCESS) {
      throw std::runtime_error("Cannot bind the prefix " + ns.prefix);
    }
  }
  for (const auto& [subject, predicates] : tripleMap) {
    SerdNode s = uriNode(subject);
    for (const auto& [predicate, value] : predicates) {
      SerdNode p = uriNode(predicate);
      for (const auto& object : value.objects()) {
        SerdStatus status;
        if (const auto* text = std::get_if<std::string>(&object)) {
          SerdNode o = literalNode(*text);
          status = serd_writer_write_statement(writer.get(), 0, nullptr, &s, &p, &o, nullptr, nullptr);
        } else if (const auto* iri = std::get_if<Iri>(&object)) {
          SerdNode o = uriNode(iri->value);
          status = serd_writer_write_statement(writer.get(), 0, nullptr, &s, &p, &o, nullptr, nullptr);
        } else {
          const auto& literal = std::get<Literal>(object);
          SerdNode o = literalNode(literal.lexical);
          const std::string curie =
              needsQuotedForm(literal) ? xsdName + ":" + literal.datatype.substr(vocab::xsd().iri.size()) : "";
          SerdNode datatype = curie.empty() ? uriNode(literal.datatype)
                                            : serd_node_from_substring(SERD_CURIE, bytes(curie), curie.size());
          SerdNode language = literalNode(literal.language);
          status = serd_writer_write_statement(writer.get(), 0, nullptr, &s, &p, &o,
                                               literal.language.empty() && !literal.datatype.empty() ? &datatype : nullptr,
                                               literal.language.empty() ? nullptr : &language);
        }
        if (status != SERD_SUCCESS) throw std::runtime_error("Cannot write the triple of " + subject);
      }
    }
  }
  serd_writer_finish(writer.get());
  return out;
}

}  // namespace nightdial
