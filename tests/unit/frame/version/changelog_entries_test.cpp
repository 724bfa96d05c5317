// Reading the changelog's "[version date]" headings, the latest version and
// the date of a version.
#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "frame/services/version/changelog_entries.h"

namespace nightdial {
namespace {

using Entries = std::vector<ChangelogEntry>;

// A heading is an opening bracket, a dotted number, white space, at most one word with white space
// after it, and a date of exactly eight digits. Eight digits followed by a ninth are not a date,
// but they may serve as the word.
TEST(ParseChangelogEntries, FindsEveryHeadingInTextOrder) {
  struct Case {
    const char* name;
    std::string text;
    Entries expected;
  } cases[] = {
      {"two headings", "# Changelog\n\n## [1.2.0 20270110] Second\n- x\n\n## [1.1.0 20261220] First\n",
       {{"1.2.0", "20270110"}, {"1.1.0", "20261220"}}},
      {"one word between", "[1.3.0 beta 20270105]", {{"1.3.0", "20270105"}}},
      {"a word with a bracket", "[1.3.0 [rc 20270105]", {{"1.3.0", "20270105"}}},
      {"nine digits are no date", "[1.3.0 202701051]", {}},
      {"nine digits as the word", "[1.3.0 202701051 20270106]", {{"1.3.0", "20270106"}}},
      {"a date as the word is not a word", "[1.3.0 20270105 20270106]", {{"1.3.0", "20270105"}}},
      {"two words", "[1.3.0 release candidate 20270105]", {}},
      {"date glued to the word", "[1.3.0 beta20270105]", {}},
      {"the closing bracket is not needed", "[2.0 20280101 and more", {{"2.0", "20280101"}}},
      {"seven digits", "[2.0 2028010]", {}},
      {"no space after the version", "[2.0-20280101]", {}},
      {"a version ending in a dot", "[2.0. 20280101]", {}},
      {"a version must start with a digit", "[v2.0 20280101]", {}},
      {"tabs and line breaks are white space", "[3\t\n20290101]", {{"3", "20290101"}}},
      {"no-break and ideographic spaces too", "[3\u00A020290101] [4\u3000x\u200320300101]",
       {{"3", "20290101"}, {"4", "20300101"}}},
      {"a word may be non-ASCII", "[5 β\u00A020310101]", {{"5", "20310101"}}},
      {"the word stops at a bracket", "[6 beta] 20320101]", {}},
      {"nested opening brackets", "[[7 20330101]", {{"7", "20330101"}}},
      {"a heading inside another's failed try", "[1.0 x [2.0 20340101]", {{"2.0", "20340101"}}},
      {"same version twice", "[1.0 20200101] [1.0 20210101]", {{"1.0", "20200101"}, {"1.0", "20210101"}}},
      {"empty", "", {}},
      {"only brackets", "[[[[]]]]", {}},
  };
  // In the row with a failed try, the first bracket takes "x" as its word and then meets "[2.0"
  // where a date should be. The search must go on from a later bracket instead of skipping the
  // text already looked at, or 2.0 would be lost.
  for (const auto& c : cases) EXPECT_EQ(parseChangelogEntries(c.text), c.expected) << c.name;
}

TEST(ParseChangelogEntries, ReadsTheProjectsOwnChangelog) {
  const auto entries = parseChangelogEntries("## [0.1.0 20261220] First release\n");
  // Stops the test here if the list is empty, since the next line reads its first element.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0], (ChangelogEntry{"0.1.0", "20261220"}));
}

// The hand matcher agrees with the pattern as std::regex's ECMAScript
// grammar reads it, on many short texts made of the characters that
// matter (ASCII only, where both agree on what white space is).
TEST(ParseChangelogEntries, AgreesWithThePatternOnRandomTexts) {
  // Group 1 is the version and group 2 the date. The look-ahead before the word keeps a date from
  // being taken as the word; without it "[1.3.0 20270105 20270106]" would give the second date.
  const std::regex pattern(R"(\[(\d+(?:\.\d+)*)\s+(?:(?!\d{8}(?!\d))[^\s\]]+\s+)?(\d{8})(?!\d))",
                           std::regex::ECMAScript);
  // With a fixed seed and plain remainders instead of a library distribution, the texts are the
  // same on every run and with every standard library.
  std::mt19937 random(20261220);
  // Brackets, spaces and the digits 1 and 2 are repeated to make them more frequent, so that runs
  // of eight digits and headings turn up often enough.
  const std::string alphabet = "[[]]0123456789111111112222222..  \t\nab";
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    // Every third text gets a valid start such as "[7.3 ", so that more rounds reach the rules for
    // the word and the date.
    if (round % 3 == 0) text = "[" + std::to_string(random() % 20) + "." + std::to_string(random() % 5) + " " + text;
    Entries expected;
    // The iterator refers to the text itself, which therefore must not change during the loop. It
    // yields matches that do not overlap, from left to right, as the matcher must.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
      expected.push_back({(*it)[1].str(), (*it)[2].str()});
    ASSERT_EQ(parseChangelogEntries(text), expected) << '"' << text << '"';
  }
}

// Texts fetched from the network may be long and hostile; std::regex would
// recurse once per character here and overflow the stack.
TEST(ParseChangelogEntries, LongHostileTextsDoNotOverflow) {
  // Four million digits are still one version, so its length may cost neither stack nor a failed
  // conversion to a number.
  std::string digits = "[" + std::string(4'000'000, '1') + " 20270101]";
  EXPECT_EQ(parseChangelogEntries(digits).size(), 1u);
  std::string dotted = "[1";
  for (int i = 0; i < 1'000'000; ++i) dotted += ".1";
  dotted += " word";
  dotted += std::string(1'000'000, ' ');
  // A valid version and word are followed by white space to the end and no date, so the whole long
  // match has to be given up.
  EXPECT_TRUE(parseChangelogEntries(dotted).empty());
  std::string brackets(2'000'000, '[');
  // Each bracket could start a heading, so there are two million attempts, and each has to fail
  // without reading the rest of the text.
  EXPECT_TRUE(parseChangelogEntries(brackets).empty());
  std::string word = "[1 " + std::string(3'000'000, 'x') + " 20270101]";
  EXPECT_EQ(parseChangelogEntries(word).size(), 1u);
}

TEST(LatestVersionOf, TakesTheHighestAndTheEarliestOfEquals) {
  EXPECT_EQ(latestVersionOf({}), std::nullopt);
  // Parts compare as numbers, so 1.10 is above 1.2.0 because 10 > 2. The entries' dates and their
  // order do not decide this.
  EXPECT_EQ(latestVersionOf({{"1.1.0", "20261220"}, {"1.2.0", "20270110"}, {"1.10", "20270201"}}), "1.10");
  // 1.2 and 1.2.0 compare equal: the first listed wins.
  EXPECT_EQ(latestVersionOf({{"1.0", "20200101"}, {"1.2", "20210101"}, {"1.2.0", "20220101"}}), "1.2");
}

// The lookup compares text, unlike latestVersionOf, for which 1.2 and 1.2.0 are equal. A caller
// must therefore pass the version exactly as the heading has it, without a build suffix.
TEST(DateForVersion, MatchesTheVersionTextExactly) {
  const Entries entries = {{"1.2.0", "20270110"}, {"1.1.0", "20261220"}, {"1.1.0", "20261101"}};
  EXPECT_EQ(dateForVersion(entries, "1.1.0"), "20261220") << "the first of two";
  EXPECT_EQ(dateForVersion(entries, "1.1"), std::nullopt) << "equal as a version is not enough";
  EXPECT_EQ(dateForVersion(entries, "1.1.0+1"), std::nullopt);
  EXPECT_EQ(dateForVersion({}, "1.0"), std::nullopt);
}

}  // namespace
}  // namespace nightdial
