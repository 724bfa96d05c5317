// Runs the W3C RDF 1.1 Turtle test suite (tests/data/turtle) against the
// app's reader.

#include <gtest/gtest.h>

#include <iostream>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <tuple>

#include "pod/rdf/turtle_parser.h"
#include "pod/rdf/turtle_reader.h"
#include "tests/unit/pod/graph_isomorphism.h"

namespace nightdial {
namespace {

namespace fs = std::filesystem;

fs::path suiteDir() {
  const char* root = std::getenv("NIGHTDIAL_TESTDATA");
  return fs::path(root && *root ? root : "tests/data") / "turtle";
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

struct SuiteTest {
  std::string name, type, action, result;
};

std::vector<SuiteTest> suite() {
  const auto index = nlohmann::json::parse(readFile(suiteDir() / "index.json"));
  std::vector<SuiteTest> tests;
  for (const auto& t : index.at("tests")) {
    tests.push_back({t.at("name"), t.at("type"), t.at("action"), t.contains("result") && t.at("result").is_string() ? t.at("result").get<std::string>() : std::string()});
  }
  return tests;
}

std::vector<SuiteTest> suiteOfType(const std::string& type) {
  std::vector<SuiteTest> out;
  for (auto& t : suite()) {
    if (t.type == type) out.push_back(t);
  }
  return out;
}

const std::string suiteBase = "https://w3c.github.io/rdf-tests/rdf/rdf11/rdf-turtle/";

using TextTriple = std::tuple<std::string, std::string, std::string>;

TEST(TurtleSuite, IndexIsPresent) {
  ASSERT_TRUE(fs::exists(suiteDir() / "index.json")) << "set NIGHTDIAL_TESTDATA to <repo>/tests/data";
  EXPECT_EQ(suiteOfType("rdft:TestTurtleNegativeSyntax").size(), 94u);
  EXPECT_EQ(suiteOfType("rdft:TestTurtleEval").size(), 93u);
  EXPECT_EQ(suiteOfType("rdft:TestTurtlePositiveSyntax").size(), 74u);
}

TEST(TurtleSuite, EveryFileReadsWithoutCrashing) {
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(suiteDir())) {
    const auto ext = entry.path().extension();
    if (ext != ".ttl" && ext != ".nt") continue;
    ++files;
    const std::string text = readFile(entry.path());
    (void)turtleToTripleMap(text, suiteBase + entry.path().filename().string());
    try {
      (void)parseRdf(text, {}, ext == ".nt" ? RdfSyntax::nTriples : RdfSyntax::turtle);
    } catch (const TurtleParseError&) {
      // Only a crash or a different exception type would be a fault here.
    }
  }
  EXPECT_GT(files, 300u);
}

TEST(TurtleSuite, NegativeSyntaxTestsReadAsEmpty) {
  for (const auto& t : suiteOfType("rdft:TestTurtleNegativeSyntax")) {
    const std::string text = readFile(suiteDir() / t.action);
    EXPECT_THROW(parseRdf(text, suiteBase + t.action), TurtleParseError) << t.name;
    EXPECT_TRUE(turtleToTripleMap(text, suiteBase + t.action).empty()) << t.name;
  }
}

TEST(TurtleSuite, PositiveSyntaxTestsParse) {
  for (const auto& t : suiteOfType("rdft:TestTurtlePositiveSyntax")) {
    const std::string text = readFile(suiteDir() / t.action);
    EXPECT_NO_THROW(parseRdf(text, suiteBase + t.action)) << t.name;
  }
}

TEST(TurtleSuite, EvaluationTestsGiveTheExpectedGraph) {
  for (const auto& t : suiteOfType("rdft:TestTurtleEval")) {
    SCOPED_TRACE(t.name);
    const std::string text = readFile(suiteDir() / t.action);
    std::vector<RdfTriple> actual, expected;
    ASSERT_NO_THROW(actual = parseRdf(text, suiteBase + t.action));
    ASSERT_NO_THROW(expected = parseRdf(readFile(suiteDir() / t.result), {}, RdfSyntax::nTriples));
    const auto mapping = testing::findIsomorphism(actual, expected);
    if (!mapping) {
      ADD_FAILURE() << "the graphs differ";
      for (std::size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        if (i < actual.size() && i < expected.size() && actual[i] == expected[i]) continue;
        std::cerr << "  read:     "
                  << (i < actual.size() ? actual[i].subject.text() + " " + actual[i].predicate.text() + " " + actual[i].object.text() : "-")
                  << "\n  expected: "
                  << (i < expected.size() ? expected[i].subject.text() + " " + expected[i].predicate.text() + " " + expected[i].object.text() : "-")
                  << "\n";
      }
      continue;
    }

    // The app's map must hold the same nodes, as texts: the expected graph
    // is brought to the reader's blank-node labels through the mapping.
    std::map<std::string, std::string> back;
    for (const auto& [ours, theirs] : *mapping) back[theirs] = ours;
    auto text_of = [&back](const RdfTerm& term) {
      return term.isBlank() ? "_:" + back.at(term.value) : term.value;
    };
    std::set<TextTriple> want, got;
    for (const auto& e : expected) want.insert({text_of(e.subject), e.predicate.value, text_of(e.object)});
    for (const auto& [s, predicates] : turtleToTripleMap(text, suiteBase + t.action)) {
      for (const auto& [p, objects] : predicates) {
        for (const auto& o : objects) got.insert({s, p, o});
      }
    }
    EXPECT_EQ(got, want);
  }
}

}  // namespace
}  // namespace nightdial
