#include "pod/turtle_writer.h"

#include <serd/serd.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "pod/utf8.h"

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

// serd writes an xsd:integer or xsd:boolean literal in its short form
// without checking its lexical form, so "abc"^^xsd:integer would come out
// as the bare word abc and "1"^^xsd:boolean as an integer. Only forms that
// the short syntax reads back unchanged are accepted.
void checkShortForm(const Literal& literal) {
  const auto& xsd = vocab::xsd();
  if (literal.datatype == xsd("integer")) {
    std::string_view digits = literal.lexical;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
    const bool valid = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
      return c >= '0' && c <= '9';
    });
    if (!valid) throw TripleMapError("Invalid xsd:integer literal in triple map: " + literal.lexical);
  } else if (literal.datatype == xsd("boolean")) {
    if (literal.lexical != "true" && literal.lexical != "false") {
      throw TripleMapError("Invalid xsd:boolean literal in triple map (only true and false): " + literal.lexical);
    }
  }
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
    if (literal.language.empty()) checkShortForm(literal);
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

  for (const auto& ns : bindings) {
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
          SerdNode datatype = uriNode(literal.datatype);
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
