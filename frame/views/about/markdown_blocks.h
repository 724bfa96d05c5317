#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <string>
#include <vector>

namespace nightdial {

/// Splits Pango markup made by markdownToMarkup() into its blocks: at every
/// blank line that lies outside all elements (a blank line inside a code
/// block stays in its block).
std::vector<std::string> splitMarkupBlocks(const std::string& markup);

/// A markdown text shown as readable blocks, each a wrapping label aligned
/// to the start, `gap` apart: headings and bold text bold, emphasis italic,
/// code in a monospace font, links underlined in `linkColour` and opened
/// with the URL launcher. Tab reaches the links; Enter opens the focused one.
class MarkdownBlocks : public Gtk::Box {
 public:
  MarkdownBlocks(const std::string& markdown, const std::string& linkColour, int gap = 8, int widthChars = 60);

  const std::vector<Gtk::Label*>& labels() const { return _labels; }
  /// The text without markup, as a screen reader reads it.
  const std::string& plainText() const { return _plainText; }

  /// Opens `uri` with the URL launcher when it says it can (what a tap on
  /// a link does); answers whether it opened.
  static bool openLink(const std::string& uri, const std::string& owner);

 private:
  std::vector<Gtk::Label*> _labels;
  std::string _plainText;
};

}  // namespace nightdial
