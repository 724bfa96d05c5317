#include "pod/rdf/turtle_writer.h"

#include <gtest/gtest.h>

#include "pod/rdf/turtle_parser.h"
#include "pod/rdf/turtle_reader.h"

namespace nightdial {
namespace {

const Namespace st{"http://localhost/predicates/terms#", "solidTerms"};

TEST(TurtleWriter, DuplicatedObjectsAreRefused) {
  TripleMap map;
  map["http://localhost/doc"][st("iv")] = TripleValue{"abc", "def", "abc"};
  try {
    tripleMapToTurtle(map, {st});
    FAIL() << "no error";
  } catch (const TripleMapError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Duplicated triples \nsubject: http://localhost/doc,\npredicate: http://localhost/predicates/terms#iv,"
              "\nobjects: [abc, def, abc].");
  }
  // A text and an IRI with the same characters are different objects.
  map["http://localhost/doc"][st("iv")] = TripleValue{"http://localhost/x", Iri{"http://localhost/x"}};
  EXPECT_NO_THROW(tripleMapToTurtle(map, {st}));
}

TEST(TurtleWriter, EveryTextComesBackExactly) {
  const std::vector<std::string> texts = {
      "plain",       "12:30",           "a # b",       "three \"\"\" quotes", "three ''' apostrophes",
      "ends with \"", "\"\"\"\"",       "back\\slash", "line\nbreak\r\n",      "tab\tand \x01 control",
      "",            "Ünïcödé ✓ 😀",    "  spaced  ",  "\\u0041 stays",       "@prefix x: <y> .",
  };
  TripleMap map;
  std::vector<TripleObject> objects(texts.begin(), texts.end());
  map["http://localhost/doc"][st("encData")] = objects;
  const std::string turtle = tripleMapToTurtle(map, {st});
  EXPECT_EQ(turtleToTripleMap(turtle).at("http://localhost/doc").at(st("encData")), texts) << turtle;
}

TEST(TurtleWriter, KindsOfObjectsAndPrefixes) {
  TripleMap map;
  auto& doc = map["http://localhost/alice/doc.ttl"];
  doc[st("path")] = "nightdial/doc.ttl";
  doc["http://www.w3.org/1999/02/22-rdf-syntax-ns#type"] = Iri{"http://xmlns.com/foaf/0.1/Document"};
  doc[st("size")] = Literal{"42", "http://www.w3.org/2001/XMLSchema#integer", ""};
  doc[st("title")] = Literal{"Hallo", "", "de"};
  map["#Read"][st("target")] = Iri{"a.ttl"};
  const std::string turtle = tripleMapToTurtle(map, {st, {"#", ""}});
  EXPECT_NE(turtle.find("@prefix solidTerms: <http://localhost/predicates/terms#> ."), std::string::npos);
  EXPECT_NE(turtle.find("@prefix : <#> ."), std::string::npos);

  const auto triples = parseRdf(turtle);
  ASSERT_EQ(triples.size(), 5u);
  EXPECT_EQ(triples[0].object, (RdfTerm{RdfTerm::Kind::literal, "nightdial/doc.ttl", "", ""}));
  EXPECT_EQ(triples[1].object, (RdfTerm{RdfTerm::Kind::iri, "http://xmlns.com/foaf/0.1/Document", "", ""}));
  EXPECT_EQ(triples[2].object,
            (RdfTerm{RdfTerm::Kind::literal, "42", "http://www.w3.org/2001/XMLSchema#integer", ""}));
  EXPECT_EQ(triples[3].object, (RdfTerm{RdfTerm::Kind::literal, "Hallo", "", "de"}));
  EXPECT_EQ(triples[4].subject.value, "#Read");
  EXPECT_EQ(triples[4].object.value, "a.ttl") << "relative IRIs are written as given";
}

TEST(TurtleWriter, UnwritableInputIsRefused) {
  auto refused = [](TripleMap map) {
    EXPECT_THROW(tripleMapToTurtle(map, {}), TripleMapError);
  };
  TripleMap space;
  space["http://localhost/a b"][st("p")] = "x";
  refused(space);
  TripleMap bracket;
  bracket["http://localhost/a"][st("p")] = Iri{"http://localhost/<x>"};
  refused(bracket);
  TripleMap badUtf8;
  badUtf8["http://localhost/a"][st("p")] = "\xc3";
  refused(badUtf8);
}

// A number is written bare only when Turtle reads the bare form back as the
// same literal; every other typed literal keeps its quotes and datatype.
TEST(TurtleWriter, TypedLiteralsComeBackWithTheirLexicalFormAndDatatype) {
  const std::string xsd = "http://www.w3.org/2001/XMLSchema#";
  struct Case {
    std::string lexical, type;
    bool bare;
  };
  const std::vector<Case> cases = {
      {"42", "integer", true},         {"-7", "integer", true},         {"+0", "integer", true},
      {"1.5", "decimal", true},        {"-.5", "decimal", true},        {"+12.25", "decimal", true},
      {"true", "boolean", true},       {"false", "boolean", true},
      {"abc.def", "decimal", false},   {"1.2.3", "decimal", false},     {"1.5e3", "decimal", false},
      {"5.", "decimal", false},        {"42", "decimal", false},        {".", "decimal", false},
      {"abc", "integer", false},       {"1.5", "integer", false},       {"1e5", "integer", false},
      {"", "integer", false},          {"- 1", "integer", false},       {"0x1F", "integer", false},
      {"1", "boolean", false},         {"TRUE", "boolean", false},      {"1.5e3", "double", false},
      {"NaN", "double", false},        {"1.2.3", "float", false},       {"1.2.3", "string", false},
  };
  for (const PrefixBindings& bindings :
       {PrefixBindings{st}, PrefixBindings{st, {xsd, "x"}}, PrefixBindings{{"http://localhost/other#", "xsd"}}}) {
    for (const auto& c : cases) {
      const std::string what = c.lexical + "^^xsd:" + c.type + " with " + bindings.back().prefix + ":";
      TripleMap map;
      map["http://localhost/doc"][st("value")] = Literal{c.lexical, xsd + c.type, ""};
      const std::string turtle = tripleMapToTurtle(map, bindings);
      const auto triples = parseRdf(turtle);
      ASSERT_EQ(triples.size(), 1u) << what << "\n" << turtle;
      EXPECT_EQ(triples[0].object, (RdfTerm{RdfTerm::Kind::literal, c.lexical, xsd + c.type, ""}))
          << what << "\n" << turtle;
      EXPECT_EQ(turtle.find("\"" + c.lexical + "\"") == std::string::npos, c.bare) << what << "\n" << turtle;
      // The app's own reader gets the lexical form back too.
      const ParsedMap read = turtleToTripleMap(turtle);
      EXPECT_EQ(read.at("http://localhost/doc").at(st("value")), std::vector<std::string>{c.lexical}) << what << "\n" << turtle;
    }
  }
}

}  // namespace
}  // namespace nightdial
