#include "frame/views/word_wrap.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>

namespace nightdial {
namespace {

TEST(WordWrap, IndentedHeadingAndSentenceBecomeTwoParagraphs) {
  const std::string source = R"(
      **Change the theme**

      Switches between the light and the dark look,
      or follows the desktop.
    )";
  // The break step appends "\n" to each paragraph before the paragraphs are
  // joined with "\n\n", so the heading ends in three line breaks; markdown
  // reads that as one paragraph break.
  EXPECT_EQ(wordWrap(source),
            "**Change the theme**\n\n\nSwitches between the light and the dark look, or follows the desktop.");
}

TEST(WordWrap, ParagraphRulesTable) {
  struct Case {
    const char* name;
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"empty", "", ""},
      {"only spaces", "   ", ""},
      {"lines of only spaces", "  \n \t \n   ", ""},
      {"one line", "Hello", "Hello"},
      {"trimmed", "  Hello  ", "Hello"},
      {"lines joined with one space", "a\n  b\n c", "a b c"},
      {"blank lines of spaces end a paragraph", "a\n   \nb", "a\n\n\nb"},
      {"several blank lines make one break", "a\n\n\n\nb", "a\n\n\nb"},
      {"leading and trailing blank lines dropped", "\n\n a \n\n", "a"},
      {"inner spaces kept", "a   b", "a   b"},
      {"carriage returns trimmed", "a\r\nb\r\n", "a b"},
      {"list lines run together", "- one\n- two", "- one - two"},
      {"non-breaking space trimmed", "\u00A0a\u00A0", "a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wordWrap(c.input), c.expected) << c.name;
  }
}

TEST(WordWrap, LongParagraphBreaksAfterTheLastSpaceWithinTheFirstThousandCharacters) {
  // 995 letters, a space at index 995, four letters, a space at index 1000,
  // then more: the 1001st character is white space, so the line takes
  // everything up to and including it.
  std::string first(995, 'a');
  std::string paragraph = first + " bbbb " + std::string(300, 'c') + " end";
  const auto wrapped = wordWrap(paragraph);
  EXPECT_EQ(wrapped, first + " bbbb \n" + std::string(300, 'c') + " end");

  // With no white space at index 1000 the line ends after the last space
  // before it.
  std::string words;
  while (words.size() < 1500) words += "word ";
  const auto lines = wordWrap(words);
  const auto newline = lines.find('\n');
  ASSERT_NE(newline, std::string::npos);
  EXPECT_LE(newline, 1001u);
  EXPECT_EQ(lines.substr(0, newline), words.substr(0, newline));
  EXPECT_EQ(lines[newline - 1], ' ');
  EXPECT_EQ(words.substr(0, 1000).rfind(' ') + 1, newline);
}

TEST(WordWrap, CountsCharactersNotBytes) {
  // 998 two-byte letters, a space and one more letter are 1000 characters
  // (1999 bytes), which is one line.
  std::string paragraph;
  for (int i = 0; i < 998; ++i) paragraph += "\u00E9";
  paragraph += " x";
  EXPECT_EQ(wordWrap(paragraph).find('\n'), std::string::npos);
  paragraph = std::string(1001, 'a') + " x";
  // A word longer than a line is left whole; only its end is broken.
  EXPECT_EQ(wordWrap(paragraph), std::string(1001, 'a') + " \nx");
}

// The break step against the regular expression it stands for, with a small
// line length so that std::regex can run it, on fixed and random inputs.
TEST(WordWrap, BreakLinesMatchesTheRegularExpression) {
  const std::size_t limits[] = {1, 3, 5, 8};
  const std::string fixed[] = {"",          "a",          " ",          "ab cd ef gh",   "abcdefghij klm",
                               "a  b   c",  "   lead",    "trail   ",   "x\ty\fz\vw",    "ab\rcd ef\r\r gh",
                               "aaaaaaaaa", "a aaaaaaaaa", "aaaaaaaa b", "aa \r\n bb cc"};
  auto viaRegex = [](const std::string& text, std::size_t limit) {
    const std::regex pattern(".{1," + std::to_string(limit) + R"(}(\s+|$))");
    return std::regex_replace(text, pattern, "$&\n");
  };
  for (auto limit : limits) {
    for (const auto& text : fixed) {
      EXPECT_EQ(detail::breakLines(text, limit), viaRegex(text, limit)) << "limit " << limit << " text '" << text << "'";
    }
  }
  std::mt19937 random(20240601);
  const char alphabet[] = {'a', 'b', ' ', ' ', '\t', '\r', 'c'};
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const auto length = random() % 30;
    for (unsigned i = 0; i < length; ++i) text += alphabet[random() % sizeof alphabet];
    const auto limit = 1 + random() % 6;
    ASSERT_EQ(detail::breakLines(text, limit), viaRegex(text, limit)) << "limit " << limit << " text '" << text << "'";
  }
}

}  // namespace
}  // namespace nightdial
