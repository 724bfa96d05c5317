#include "pod/rdf/sparql_update.h"

#include <string_view>

namespace nightdial {
namespace {

std::string blockOf(const std::vector<SparqlTriple>& triples) {
  std::string block = "{\n";
  for (const auto& t : triples) {
    block += "  " + t.subject.text() + " " + t.predicate.text() + " " + t.object.text() + " .\n";
  }
  return block + "}";
}

std::string groundBlock(const std::vector<SparqlTriple>& triples) {
  for (const auto& t : triples) {
    if (t.subject.isVariable() || t.predicate.isVariable() || t.object.isVariable())
      throw SparqlUpdateError("A SPARQL DATA update cannot hold variables");
  }
  return blockOf(triples);
}

}  // namespace

bool isSafeSparqlIri(std::string_view iri) {
  static constexpr std::string_view forbidden = "<>\"{}|^`\\";
  for (const char c : iri) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f || forbidden.find(c) != std::string_view::npos) return false;
  }
  return true;
}

SparqlTerm SparqlTerm::iri(std::string_view iri) {
  if (!isSafeSparqlIri(iri))
    throw SparqlUpdateError("Refusing to write an IRI holding a space, a control character or one of <>\"{}|^`\\: " +
                            std::string(iri));
  return SparqlTerm("<" + std::string(iri) + ">", false);
}

SparqlTerm SparqlTerm::literal(std::string_view text) {
  std::string out = "\"";
  out.reserve(text.size() + 2);
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return SparqlTerm(out + "\"", false);
}

SparqlTerm SparqlTerm::variable(std::string_view name) {
  bool valid = !name.empty();
  for (const char c : name) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    valid = valid && alnum;
  }
  if (!valid) throw SparqlUpdateError("Invalid SPARQL variable name: " + std::string(name));
  return SparqlTerm("?" + std::string(name), true);
}

std::string sparqlInsertData(const std::vector<SparqlTriple>& triples) {
  return "INSERT DATA " + groundBlock(triples);
}

std::string sparqlDeleteData(const std::vector<SparqlTriple>& triples) {
  return "DELETE DATA " + groundBlock(triples);
}

std::string sparqlDeleteWhere(const std::vector<SparqlTriple>& pattern) {
  const std::string block = blockOf(pattern);
  return "DELETE " + block + "\nWHERE " + block;
}

}  // namespace nightdial
