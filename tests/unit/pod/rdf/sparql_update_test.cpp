// The SPARQL update builder: hostile values stay values, unsafe IRIs are
// refused before anything is sent.

#include "pod/rdf/sparql_update.h"

#include <gtest/gtest.h>

#include "pod/rdf/turtle_reader.h"

namespace nightdial {
namespace {

/// The triples between the outermost braces of an update, read as Turtle
/// (a DATA block of ground triples is valid Turtle).
std::map<std::string, std::map<std::string, std::set<std::string>>> dataBlock(const std::string& update) {
  const auto open = update.find('{');
  const auto close = update.rfind('}');
  return parseTTLMap(update.substr(open + 1, close - open - 1));
}

TEST(SparqlUpdate, HostileLiteralsStayOneValue) {
  const std::vector<std::string> hostile = {
      "plain",
      "say \"hi\"",
      "back\\slash \\\" and \\n written out",
      "two\nlines\r\nand a\ttab",
      "closing } brace",
      "angle > and < brackets",
      "\" . } ; DROP ALL ; INSERT DATA { <http://evil/s> <http://evil/p> \"x",
      "ends with a backslash\\",
      "",
  };
  for (const auto& text : hostile) {
    SCOPED_TRACE(text);
    for (const auto& update :
         {sparqlInsertData({{SparqlTerm::iri("http://e.org/s"), SparqlTerm::iri("http://e.org/p"),
                             SparqlTerm::literal(text)}}),
          sparqlDeleteData({{SparqlTerm::iri("http://e.org/s"), SparqlTerm::iri("http://e.org/p"),
                             SparqlTerm::literal(text)}})}) {
      const auto map = dataBlock(update);
      ASSERT_EQ(map.size(), 1u);
      ASSERT_EQ(map.begin()->first, "http://e.org/s");
      ASSERT_EQ(map.begin()->second.size(), 1u);
      const auto& objects = map.begin()->second.at("http://e.org/p");
      ASSERT_EQ(objects.size(), 1u);
      EXPECT_EQ(*objects.begin(), text);
      EXPECT_EQ(SparqlTerm::literal(text).text().find('\n'), std::string::npos);
    }
  }
}

TEST(SparqlUpdate, RefusesIrisAnIriReferenceCannotHold) {
  const std::vector<std::string> unsafe = {
      "http://e.org/a>b",   "http://e.org/a b",  "http://e.org/a<b", "http://e.org/a\"b",
      "http://e.org/a{b",   "http://e.org/a}b",  "http://e.org/a|b", "http://e.org/a^b",
      "http://e.org/a`b",   "http://e.org/a\\b", "http://e.org/a\nb", std::string("http://e.org/a\0b", 16),
      "http://e.org/a\x1f", "http://e.org/a\x7f",
      "http://e.org/x> } ; DROP ALL ; INSERT DATA { <http://e.org/y",
  };
  for (const auto& iri : unsafe) {
    SCOPED_TRACE(iri);
    EXPECT_FALSE(isSafeSparqlIri(iri));
    EXPECT_THROW(SparqlTerm::iri(iri), SparqlUpdateError);
  }
}

TEST(SparqlUpdate, WritesOrdinaryIrisUnchanged) {
  for (const std::string iri : {"http://e.org/a/b.ttl#frag", "https://e.org/p?q=1&r=%20", "#me", "",
                                "http://e.org/gr\xc3\xbc\xc3\x9f"}) {
    SCOPED_TRACE(iri);
    EXPECT_TRUE(isSafeSparqlIri(iri));
    EXPECT_EQ(SparqlTerm::iri(iri).text(), "<" + iri + ">");
  }
}

TEST(SparqlUpdate, VariablesOnlyInPatterns) {
  const SparqlTriple pattern{SparqlTerm::iri("http://e.org/s"), SparqlTerm::iri("http://e.org/p"),
                             SparqlTerm::variable("key")};
  EXPECT_EQ(sparqlDeleteWhere({pattern}),
            "DELETE {\n  <http://e.org/s> <http://e.org/p> ?key .\n}\nWHERE {\n  <http://e.org/s> <http://e.org/p> "
            "?key .\n}");
  EXPECT_THROW(sparqlInsertData({pattern}), SparqlUpdateError);
  EXPECT_THROW(sparqlDeleteData({pattern}), SparqlUpdateError);
  for (const std::string name : {"", "a b", "x}", "k.y"}) EXPECT_THROW(SparqlTerm::variable(name), SparqlUpdateError);
}

}  // namespace
}  // namespace nightdial
