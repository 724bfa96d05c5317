#include "pod/rdf/turtle_reader.h"

#include <gtest/gtest.h>

#include "pod/rdf/turtle_parser.h"

namespace nightdial {
namespace {

using namespace std::string_literals;
using Objects = std::vector<std::string>;

TEST(TurtleReader, LiteralsAreToldApartFromPrefixedNames) {
  const auto map = turtleToTripleMap(R"(@prefix time: <http://localhost/time#> .
<http://localhost/s> <http://localhost/at> "12:30", "time:noon", time:noon .
)");
  EXPECT_EQ(map.at("http://localhost/s").at("http://localhost/at"),
            (Objects{"12:30", "time:noon", "http://localhost/time#noon"}));
}

TEST(TurtleReader, SeveralObjectsBecomeAListInDocumentOrder) {
  const auto map = turtleToTripleMap(R"(@prefix st: <http://localhost/terms#> .
<http://localhost/doc> st:iv "second" ; st:path "p" .
<http://localhost/doc> st:iv "first" .
)");
  const auto& doc = map.at("http://localhost/doc");
  EXPECT_EQ(doc.at("http://localhost/terms#iv"), (Objects{"second", "first"}));
  EXPECT_EQ(doc.at("http://localhost/terms#path"), (Objects{"p"}));
}

TEST(TurtleReader, CommentsGoAndLiteralsStayExactlyAsWritten) {
  const auto map = turtleToTripleMap(
      "   # a remark on its own line\n"
      "@prefix p: <http://localhost/p#> . # a remark at the end\n"
      "<http://localhost/page#top> p:note \"keep # this\", 'and \" # that' ;  # tail\n"
      "  p:long \"\"\"He said \"\"\\\"stop\"\"\\\" and ''' # went\non\"\"\" ;\n"
      "  p:single '''it's \"\"\" here''' ;\n"
      "  p:link <http://localhost/other#frag> .\n");
  const auto& s = map.at("http://localhost/page#top");
  EXPECT_EQ(s.at("http://localhost/p#note"), (Objects{"keep # this", "and \" # that"}));
  EXPECT_EQ(s.at("http://localhost/p#long"), (Objects{"He said \"\"\"stop\"\"\" and ''' # went\non"}));
  EXPECT_EQ(s.at("http://localhost/p#single"), (Objects{"it's \"\"\" here"}));
  EXPECT_EQ(s.at("http://localhost/p#link"), (Objects{"http://localhost/other#frag"}));
}

TEST(TurtleReader, TripleQuotedLiteralSpanningLines) {
  const auto map = turtleToTripleMap("<http://localhost/s> <http://localhost/p> \"\"\"one\ntwo\nthree\"\"\" .");
  EXPECT_EQ(map.at("http://localhost/s").at("http://localhost/p"), (Objects{"one\ntwo\nthree"}));
}

TEST(TurtleReader, NumbersBooleansAndBlankNodesAsGiven) {
  const auto map = turtleToTripleMap(R"(<http://localhost/s> <http://localhost/p>
    -5, 1.50, 1e3, +7, true, false, "3"^^<http://www.w3.org/2001/XMLSchema#long>, "hi"@en,
    _:b1, _:genid1, _:node, [ <http://localhost/q> 1 ] .
_:b1 <http://localhost/q> _:node .)");
  const auto& objects = map.at("http://localhost/s").at("http://localhost/p");
  ASSERT_EQ(objects.size(), 12u);
  EXPECT_EQ(Objects(objects.begin(), objects.begin() + 11),
            (Objects{"-5", "1.50", "1e3", "+7", "true", "false", "3", "hi", "_:b1", "_:genid1", "_:node"}));
  // The anonymous node gets a label of its own that it shares with no one.
  const std::string anonymous = objects.back();
  EXPECT_TRUE(anonymous.starts_with("_:"));
  EXPECT_TRUE(map.contains(anonymous));
  EXPECT_EQ(map.at(anonymous).at("http://localhost/q"), (Objects{"1"}));
  EXPECT_EQ(map.at("_:b1").at("http://localhost/q"), (Objects{"_:node"}));
  EXPECT_EQ(turtleToTripleMap("_:B7x <http://localhost/p> _:b .").begin()->first, "_:B7x");
}

TEST(TurtleReader, RelativeIrisResolveOnlyAgainstAKnownBase) {
  const std::string listing = "<> <http://www.w3.org/ns/ldp#contains> <a.ttl>, <sub/> .";
  EXPECT_EQ(turtleToTripleMap(listing).at("").at("http://www.w3.org/ns/ldp#contains"),
            (Objects{"a.ttl", "sub/"}));
  const std::string base = "http://localhost:3000/alice/demo/";
  EXPECT_EQ(turtleToTripleMap(listing, base).at(base).at("http://www.w3.org/ns/ldp#contains"),
            (Objects{base + "a.ttl", base + "sub/"}));
  const auto withBase = turtleToTripleMap("@base <http://localhost/x/> . @prefix : <#> . <../y> :p :q .");
  EXPECT_EQ(withBase.at("http://localhost/y").at("http://localhost/x/#p"), (Objects{"http://localhost/x/#q"}));
  // A relative prefix with no base stays relative (the access lists' own
  // fragments).
  EXPECT_EQ(turtleToTripleMap("@prefix : <#> . :Read a :X .").at("#Read").begin()->second, (Objects{"#X"}));
}

TEST(TurtleReader, MalformedDocumentsReadAsEmpty) {
  const std::string cases[] = {
      "<http://localhost/s> <http://localhost/p> \"x\"",         // no final dot
      "<http://localhost/s> <http://localhost/p> \"open .",      // unterminated literal
      "<http://localhost/s> undeclared:p \"x\" .",                // undeclared prefix
      "<http://localhost/s> <http://localhost/p> \"\\ud800\" .",  // escaped surrogate
      "<http://localhost/s> <http://localhost/p> \"\xff\xfe\" .", // not UTF-8
      "<http://localhost/a> <http://localhost/b> <http://localhost/c> .\0"
      "<http://localhost/d> <http://localhost/e> <http://localhost/f> ."s,  // a NUL between statements
      "<a> <b> " + std::string(100000, '[') + " ",                 // nested far too deep
      "<a> <b> " + std::string(100000, '(') + std::string(100000, ')') + " .",
      "@prefix : <http://localhost/> . :a :b :c . :d :e",          // valid start, broken end
      "\x01\x02garbage{}",
  };
  for (const auto& text : cases) {
    EXPECT_TRUE(turtleToTripleMap(text).empty()) << text.substr(0, 80);
    EXPECT_THROW(parseRdf(text), TurtleParseError) << text.substr(0, 80);
  }
  EXPECT_TRUE(turtleToTripleMap("").empty());
  EXPECT_TRUE(turtleToTripleMap("# only a remark\n").empty());
}

TEST(TurtleReader, NestingUpToTheLimitStillReads) {
  std::string text = "<http://localhost/a> <http://localhost/b> ";
  for (int i = 0; i < 1000; ++i) text += "[ <http://localhost/p> ";
  text += "1";
  for (int i = 0; i < 1000; ++i) text += " ]";
  text += " .";
  EXPECT_EQ(turtleToTripleMap(text).size(), 1001u);
}

TEST(TurtleReader, NulInsideALiteralIsKept) {
  const std::string text = "<http://localhost/s> <http://localhost/p> \"a\0b\" ."s;
  const auto map = turtleToTripleMap(text);
  ASSERT_FALSE(map.empty());
  EXPECT_EQ(map.at("http://localhost/s").at("http://localhost/p"), (Objects{std::string("a\0b", 3)}));
}

TEST(TurtleReader, ParseTtlMapCollectsSets) {
  const auto map = parseTTLMap(R"(@prefix v: <http://www.w3.org/2006/vcard/ns#> .
<http://localhost/g#it> v:hasMember <http://localhost/b#me>, <http://localhost/a#me>, <http://localhost/b#me> .)");
  EXPECT_EQ(map.at("http://localhost/g#it").at("http://www.w3.org/2006/vcard/ns#hasMember"),
            (std::set<std::string>{"http://localhost/a#me", "http://localhost/b#me"}));
  EXPECT_THROW(parseTTLMap("<a> <b> ."), TurtleParseError);
}

TEST(TurtleReader, EncFileContentByLocalNames) {
  const auto content = getEncFileContent(R"(@prefix d: <http://localhost/predicates/data#> .
<http://localhost/predicates/resourceid#abc> a d:Record ; d:path "x/a.ttl" ; d:sharedKey "k1" .
<http://localhost/predicates/resourceid#abc> d:sharedKey "k2" ; <http://localhost/plain> "skipped" .)");
  ASSERT_EQ(content.size(), 1u);
  const auto& record = content.at("abc");
  EXPECT_EQ(record.size(), 2u) << "no type, no predicate without '#'";
  EXPECT_EQ(record.at("path"), "x/a.ttl");
  EXPECT_EQ(record.at("sharedKey"), "k2") << "a later triple replaces the value";
  EXPECT_THROW(getEncFileContent("not turtle"), TurtleParseError);
}

}  // namespace
}  // namespace nightdial
