#include "frame/views/markdown_markup.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <pango/pango.h>

#include <random>
#include <string>

namespace nightdial {
namespace {

const std::string link = "#37618E";

// Pango must accept the markup as it stands (the label would show nothing
// otherwise). GTK's label takes <a href> out before Pango sees it; do the
// same here by renaming the element to a span.
std::string pangoError(const std::string& markup) {
  std::string forPango = markup;
  for (std::string::size_type at = 0; (at = forPango.find("<a href=", at)) != std::string::npos;) {
    forPango.replace(at, 8, "<span font_features=");
  }
  for (std::string::size_type at = 0; (at = forPango.find("</a>", at)) != std::string::npos;) {
    forPango.replace(at, 4, "</span>");
  }
  GError* error = nullptr;
  if (pango_parse_markup(forPango.c_str(), static_cast<int>(forPango.size()), 0, nullptr, nullptr, nullptr, &error))
    return {};
  std::string message = error ? error->message : "refused";
  if (error) g_error_free(error);
  return message;
}

void expectValidMarkup(const std::string& markup) {
  const auto error = pangoError(markup);
  EXPECT_TRUE(error.empty()) << markup << ": " << error;
}

TEST(MarkdownMarkup, InlineStylesTable) {
  struct Case {
    std::string markdown;
    std::string markup;
    std::string plain;
  };
  const Case cases[] = {
      {"plain text", "plain text", "plain text"},
      {"**bold** and *italic*", "<b>bold</b> and <i>italic</i>", "bold and italic"},
      {"__bold__ _it_", "<b>bold</b> <i>it</i>", "bold it"},
      {"use `a < b` here", "use <tt>a &lt; b</tt> here", "use a < b here"},
      {"***both***", "<i><b>both</b></i>", "both"},
      {"~~gone~~", "<s>gone</s>", "gone"},
      {"one\n\ntwo", "one\n\ntwo", "one\n\ntwo"},
      {"one\n\n\ntwo", "one\n\ntwo", "one\n\ntwo"},
      {"soft\nbreak", "soft break", "soft break"},
      {"# Heading\ntext", "<b>Heading</b>\n\ntext", "Heading\n\ntext"},
      {"- a\n- b", "\u2022 a\n\u2022 b", "\u2022 a\n\u2022 b"},
      {"AT&amp;T &copy; &#65;&#x42; &bogus;", "AT&amp;T \u00A9 AB &amp;bogus;", "AT&T \u00A9 AB &bogus;"},
      {"![a cat](cat.png)", "a cat", "a cat"},
  };
  for (const auto& c : cases) {
    const auto out = markdownToMarkup(c.markdown, link);
    EXPECT_EQ(out.markup, c.markup) << c.markdown;
    EXPECT_EQ(out.plainText, c.plain) << c.markdown;
    EXPECT_TRUE(out.links.empty()) << c.markdown;
    expectValidMarkup(out.markup);
  }
}

TEST(MarkdownMarkup, OutsideTextCannotInjectMarkup) {
  const std::string hostile[] = {
      "<b>not bold</b>",
      "<span foreground=\"red\">x</span>",
      "a & b < c > d \" e ' f",
      "<a href=\"http://evil/\">click</a>",
      "**<i>**",
      "`</tt><b>`",
      "<!-- comment -->",
      "&lt;b&gt;",
  };
  for (const auto& text : hostile) {
    const auto out = markdownToMarkup(text, link);
    expectValidMarkup(out.markup);
    // Whatever the source says, the only elements are the converter's own.
    for (std::string::size_type at = 0; (at = out.markup.find('<', at)) != std::string::npos; ++at) {
      const auto rest = out.markup.substr(at);
      EXPECT_TRUE(rest.starts_with("<b>") || rest.starts_with("</b>") || rest.starts_with("<i>") ||
                  rest.starts_with("</i>") || rest.starts_with("<tt>") || rest.starts_with("</tt>"))
          << text << " gave " << out.markup;
    }
    EXPECT_TRUE(out.links.empty()) << text;
  }
  EXPECT_EQ(markdownToMarkup("<b>x</b>", link).markup, "&lt;b&gt;x&lt;/b&gt;");
  EXPECT_EQ(markdownToMarkup("<b>x</b>", link).plainText, "<b>x</b>");
}

TEST(MarkdownMarkup, LinksAreColouredUnderlinedAndCollected) {
  const auto out = markdownToMarkup("See [the page](https://example.org/a?b=1&c=2) or [**docs**](docs.html).", link);
  EXPECT_EQ(out.markup,
            "See <a href=\"https://example.org/a?b=1&amp;c=2\"><span foreground=\"#37618E\" "
            "underline=\"single\">the page</span></a> or <a href=\"docs.html\"><span foreground=\"#37618E\" "
            "underline=\"single\"><b>docs</b></span></a>.");
  EXPECT_EQ(out.plainText, "See the page or docs.");
  EXPECT_EQ(out.links, (std::vector<std::string>{"https://example.org/a?b=1&c=2", "docs.html"}));
  expectValidMarkup(out.markup);

  // An address with quotes or markup cannot leave its attribute.
  const auto quoted = markdownToMarkup("[x](<a\"onclick=\"b>)", link);
  ASSERT_EQ(quoted.links.size(), 1u);
  EXPECT_EQ(quoted.links[0], "a\"onclick=\"b");
  EXPECT_NE(quoted.markup.find("href=\"a&quot;onclick=&quot;b\""), std::string::npos) << quoted.markup;
  expectValidMarkup(quoted.markup);

  // Entities in the address are decoded once; a link may have no address.
  EXPECT_EQ(markdownToMarkup("[x](a&amp;b)", link).links, (std::vector<std::string>{"a&b"}));
  EXPECT_EQ(markdownToMarkup("[x]()", link).links, (std::vector<std::string>{""}));
  EXPECT_EQ(markdownToMarkup("<https://example.org>", link).links, (std::vector<std::string>{"https://example.org"}));
}

TEST(MarkdownMarkup, ElementsClosedOutOfOrderStillGiveMarkupPangoTakes) {
  // md4c ends a strikethrough here that it never began.
  const auto crash = markdownToMarkup("[](~)~", link);
  expectValidMarkup(crash.markup);
  EXPECT_EQ(crash.markup.find("</s>"), std::string::npos) << crash.markup;

  // Markdown-ish text from a seeded generator: emphasis, code, links,
  // entities and markup characters in every mix.
  std::mt19937 random(20240917);
  const std::string pieces[] = {"*", "**", "_", "__", "~", "~~", "[", "]", "(", ")", "`", "<", ">", "&", "#",
                                "!", "\\", "a", "b", "x", " ", "\n", "&amp;", "&#65;", "http://a", "\n\n"};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(1, 24);
  int refused = 0;
  for (int n = 0; n < 5000; ++n) {
    std::string text;
    for (int i = length(random); i > 0; --i) text += pieces[pick(random)];
    const auto out = markdownToMarkup(text, link);
    const auto error = pangoError(out.markup);
    if (!error.empty() && ++refused <= 5) ADD_FAILURE() << "\"" << text << "\" gave " << out.markup << ": " << error;
  }
  EXPECT_EQ(refused, 0);
}

TEST(MarkdownMarkup, MarkupThatWouldNotParseIsShownAsItsPlainText) {
  // A link colour Pango does not know spoils the link's span.
  const auto out = markdownToMarkup("**Help** at [the page](https://example.org) & more", "no such colour");
  EXPECT_EQ(out.markup, "Help at the page &amp; more");
  EXPECT_EQ(out.plainText, "Help at the page & more");
  EXPECT_EQ(out.links, (std::vector<std::string>{"https://example.org"}));

  // Bytes that are not UTF-8 do not cost the rest of the text.
  const auto bytes = markdownToMarkup("**bold** \xff\xfe end", link);
  EXPECT_EQ(bytes.markup, "<b>bold</b> \uFFFD\uFFFD end");
  expectValidMarkup(bytes.markup);
}

// A NUL byte would end the label's text and the screen reader's text where
// it stands (both are handed on as C strings); it shows as U+FFFD instead,
// in running text and in code alike.
TEST(MarkdownMarkup, NulBytesBecomeReplacementCharacters) {
  const struct {
    std::string markdown;
    std::string markup;
    std::string plain;
  } cases[] = {
      {std::string("a\0b", 3), "a\uFFFDb", "a\uFFFDb"},
      {std::string("`a\0b` end", 10), "<tt>a\uFFFDb</tt> end", "a\uFFFDb end"},
      {std::string("```\nx\0\0y\n```\n", 14), "<tt>x\uFFFD\uFFFDy</tt>", "x\uFFFD\uFFFDy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.markup);
    const auto out = markdownToMarkup(c.markdown, link);
    EXPECT_EQ(out.markup.find('\0'), std::string::npos);
    EXPECT_EQ(out.plainText.find('\0'), std::string::npos);
    EXPECT_NE(out.markup.find(c.markup), std::string::npos) << out.markup;
    EXPECT_NE(out.plainText.find(c.plain), std::string::npos) << out.plainText;
    expectValidMarkup(out.markup);
  }
}

TEST(MarkdownMarkup, HasMarkdownLinkFollowsThePattern) {
  struct Case {
    std::string text;
    bool link;
  };
  const Case cases[] = {
      {"[the page](https://example.org)", true},
      {"before [a](b) after", true},
      {"[](x)", true},
      {"[multi\nline](x)", true},
      {"[a]()", false},
      {"[a] (b)", false},
      {"[a](b", false},
      {"no link", false},
      {"[a [b](c)", true},
      {"[a]] (b) [c](d)", true},
      {"[a](b)c)", true},
      {"", false},
      {"[", false},
  };
  for (const auto& c : cases) EXPECT_EQ(hasMarkdownLink(c.text), c.link) << c.text;
}

}  // namespace
}  // namespace nightdial
