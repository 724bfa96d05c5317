#include "frame/views/about/markdown_blocks.h"

#include "frame/views/link_label.h"
#include "frame/views/markdown_markup.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/url_launcher.h"

namespace nightdial {

std::vector<std::string> splitMarkupBlocks(const std::string& markup) {
  // GTK 3 labels have no spacing between paragraphs, so each block becomes
  // a label of its own. The markup's text is escaped: every "<" opens or
  // closes a tag.
  std::vector<std::string> blocks;
  std::string current;
  // Number of elements open at this point. "a\n\nb" at depth 0 gives the blocks "a" and "b"; the
  // same text inside one element stays whole, so no label gets half an element, which Pango would
  // reject.
  int depth = 0;
  for (std::size_t i = 0; i < markup.size(); ++i) {
    const char c = markup[i];
    if (c == '<') {
      const std::size_t end = markup.find('>', i);
      // Without a closing '>' the rest of the text counts as the tag, and the scan ends after it.
      const std::string tag = markup.substr(i, end == std::string::npos ? std::string::npos : end - i + 1);
      if (tag.starts_with("</")) {
        --depth;
      } else if (!tag.ends_with("/>")) {
        ++depth;
      }
      current += tag;
      if (end == std::string::npos) break;
      i = end;
      continue;
    }
    // A single newline fails this test and stays in the block as a line break.
    if (c == '\n' && depth <= 0 && i + 1 < markup.size() && markup[i + 1] == '\n') {
      blocks.push_back(std::move(current));
      // A moved-from string has an unspecified value; clear() makes it empty for the next block.
      current.clear();
      while (i + 1 < markup.size() && markup[i + 1] == '\n') ++i;
      continue;
    }
    current += c;
  }
  if (!current.empty()) blocks.push_back(std::move(current));
  return blocks;
}

bool MarkdownBlocks::openLink(const std::string& uri, const std::string& owner) {
  try {
    auto& launcher = *services().urlLauncher;
    if (!launcher.canLaunch(uri)) {
      debugLog(owner, "Cannot launch URL: " + uri);
      return false;
    }
    return launcher.launch(uri);
  } catch (const std::exception& e) {
    debugLog(owner, std::string("Error launching URL: ") + e.what());
  }
  return false;
}

MarkdownBlocks::MarkdownBlocks(const std::string& markdown, const std::string& linkColour, int gap, int widthChars)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, gap) {
  const MarkdownMarkup rendered = markdownToMarkup(markdown, linkColour);
  _plainText = rendered.plainText;
  for (const auto& block : splitMarkupBlocks(rendered.markup)) {
    auto* label = Gtk::make_managed<Gtk::Label>();
    setLinkMarkup(*label, block);
    label->set_line_wrap(true);
    label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    label->set_xalign(0);
    label->set_halign(Gtk::ALIGN_FILL);
    label->set_justify(Gtk::JUSTIFY_LEFT);
    label->set_max_width_chars(widthChars);
    label->set_width_chars(std::min(widthChars, 30));
    label->set_track_visited_links(false);
    label->signal_activate_link().connect(
        [](const Glib::ustring& uri) {
          openLink(uri, "MarkdownBlocks");
          return true;  // never GTK's own handler: the URL launcher decides
        },
        false);
    pack_start(*label, false, false);
    _labels.push_back(label);
  }
  show_all();
}

}  // namespace nightdial
