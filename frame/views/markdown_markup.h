#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nightdial {

/// A markdown text turned into Pango markup for a label.
struct MarkdownMarkup {
  /// Pango markup: bold, italics, monospace code, links as <a href> spans in
  /// the link colour, underlined; paragraphs separated by a blank line. All
  /// text from the source is escaped, so it can never add markup of its own.
  std::string markup;
  /// The same text without any markup, for screen readers.
  std::string plainText;
  /// The address of every link, in the order they appear (empty for a link
  /// without one).
  std::vector<std::string> links;
};

/// Renders `markdown` (CommonMark, raw HTML shown as text) to Pango markup.
/// `linkColour` is a colour Pango understands (as markupColour() writes
/// it). Should the markup still not parse, it is the plain text, escaped:
/// never blank.
MarkdownMarkup markdownToMarkup(std::string_view markdown, const std::string& linkColour);

/// The text of `markdown` without any markup (MarkdownMarkup::plainText).
std::string markdownPlainText(std::string_view markdown);

/// Whether `message` holds a markdown link, "[text](address)".
bool hasMarkdownLink(const std::string& message);

}  // namespace nightdial
