#include "frame/views/markdown_markup.h"

#include <glib.h>
#include <md4c.h>
#include <pango/pango.h>

#include <cstdlib>
#include <utility>

namespace nightdial {
namespace {

std::string escape(std::string_view text) {
  gchar* escaped = g_markup_escape_text(text.data(), static_cast<gssize>(text.size()));
  std::string out(escaped);
  g_free(escaped);
  return out;
}

void appendUtf8(std::string& out, gunichar code) {
  char buffer[6];
  const auto length = g_unichar_to_utf8(code, buffer);
  out.append(buffer, static_cast<std::size_t>(length));
}

// md4c hands entities over as they were written ("&amp;", "&#169;"). The
// numeric ones and the few that tooltips use are decoded; any other is kept
// as written, which is what a reader sees in the source.
std::string decodeEntity(std::string_view entity) {
  if (entity.size() > 3 && entity[1] == '#') {
    const bool hex = entity[2] == 'x' || entity[2] == 'X';
    const std::string digits(entity.substr(hex ? 3 : 2, entity.size() - (hex ? 4 : 3)));
    char* end = nullptr;
    const unsigned long code = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
    std::string out;
    if (end && *end == '\0' && !digits.empty()) {
      appendUtf8(out, code == 0 || code > 0x10FFFF || !g_unichar_validate(static_cast<gunichar>(code))
                          ? 0xFFFD
                          : static_cast<gunichar>(code));
      return out;
    }
  }
  static const struct {
    std::string_view name;
    std::string_view text;
  } named[] = {{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&nbsp;", "\u00A0"},
               {"&copy;", "\u00A9"}, {"&mdash;", "\u2014"}, {"&ndash;", "\u2013"}, {"&hellip;", "\u2026"}};
  for (const auto& entry : named) {
    if (entry.name == entity) return std::string(entry.text);
  }
  return std::string(entity);
}

std::string attributeText(const MD_ATTRIBUTE& attribute) {
  std::string out;
  if (attribute.text == nullptr) return out;
  for (unsigned i = 0; attribute.substr_offsets[i] < attribute.size; ++i) {
    const auto begin = attribute.substr_offsets[i];
    const auto end = attribute.substr_offsets[i + 1];
    const std::string_view piece(attribute.text + begin, end - begin);
    switch (attribute.substr_types[i]) {
      case MD_TEXT_ENTITY:
        out.append(decodeEntity(piece));
        break;
      case MD_TEXT_NULLCHAR:
        out.append("\uFFFD");
        break;
      default:
        out.append(piece);
    }
  }
  return out;
}

/// An element of the markup that is open: what md4c opened it for, and its
/// tags.
struct OpenElement {
  int kind;
  std::string openTag;
  std::string closeTag;
};

/// Kinds of the open elements: md4c's span types as they are, block types
/// after them.
constexpr int blockKind(MD_BLOCKTYPE type) { return 1000 + static_cast<int>(type); }
constexpr int spanKind(MD_SPANTYPE type) { return static_cast<int>(type); }

struct Renderer {
  std::string linkColour;
  MarkdownMarkup result;
  int blocks = 0;           // blocks of text begun so far
  int listDepth = 0;
  int imageDepth = 0;       // images open; their description is plain text
  /// The elements open in the markup, innermost last.
  std::vector<OpenElement> open;

  void text(std::string_view plain) {
    result.markup.append(escape(plain));
    result.plainText.append(plain);
  }
  void markup(std::string_view tag) { result.markup.append(tag); }

  void openElement(int kind, std::string openTag, std::string closeTag) {
    markup(openTag);
    open.push_back({kind, std::move(openTag), std::move(closeTag)});
  }

  // md4c may report the end of an element it never reported opening, or
  // end one before another opened inside it. Pango accepts only properly
  // nested markup, so only what is open is closed: the innermost element of
  // `kind`, after the elements inside it, which are then opened again.
  void closeElement(int kind) {
    auto it = open.end();
    while (it != open.begin() && (it - 1)->kind != kind) --it;
    if (it == open.begin()) return;  // never opened: nothing to close
    const std::vector<OpenElement> inside(it, open.end());
    for (auto e = inside.rbegin(); e != inside.rend(); ++e) markup(e->closeTag);
    markup((it - 1)->closeTag);
    open.erase(it - 1, open.end());
    for (const auto& e : inside) openElement(e.kind, e.openTag, e.closeTag);
  }

  void closeAll() {
    while (!open.empty()) {
      markup(open.back().closeTag);
      open.pop_back();
    }
  }

  // Paragraphs, headings, list items, quotes and code blocks each start on a
  // line of their own; a blank line sets off every block but list items.
  void beginBlock(bool listItem) {
    if (blocks > 0) {
      const char* gap = listItem ? "\n" : "\n\n";
      result.markup.append(gap);
      result.plainText.append(gap);
    }
    ++blocks;
  }
};

int enterBlock(MD_BLOCKTYPE type, void*, void* data) {
  auto& r = *static_cast<Renderer*>(data);
  switch (type) {
    case MD_BLOCK_P:
      if (r.listDepth == 0) r.beginBlock(false);
      break;
    case MD_BLOCK_H:
      r.beginBlock(false);
      r.openElement(blockKind(type), "<b>", "</b>");
      break;
    case MD_BLOCK_CODE:
      r.beginBlock(false);
      r.openElement(blockKind(type), "<tt>", "</tt>");
      break;
    case MD_BLOCK_UL:
    case MD_BLOCK_OL:
      ++r.listDepth;
      break;
    case MD_BLOCK_LI:
      r.beginBlock(true);
      r.text(std::string(static_cast<std::size_t>(2 * (r.listDepth - 1)), ' '));
      r.text("\u2022 ");
      break;
    case MD_BLOCK_HR:
      r.beginBlock(false);
      r.text("\u2014\u2014\u2014");
      break;
    default:
      break;
  }
  return 0;
}

int leaveBlock(MD_BLOCKTYPE type, void*, void* data) {
  auto& r = *static_cast<Renderer*>(data);
  switch (type) {
    case MD_BLOCK_H:
      r.closeElement(blockKind(type));
      break;
    case MD_BLOCK_CODE:
      // A code block's text ends with its last line break, which would leave
      // an empty line inside the block.
      if (r.result.markup.ends_with('\n')) r.result.markup.pop_back();
      if (r.result.plainText.ends_with('\n')) r.result.plainText.pop_back();
      r.closeElement(blockKind(type));
      break;
    case MD_BLOCK_UL:
    case MD_BLOCK_OL:
      --r.listDepth;
      break;
    default:
      break;
  }
  return 0;
}

int enterSpan(MD_SPANTYPE type, void* detail, void* data) {
  auto& r = *static_cast<Renderer*>(data);
  if (type == MD_SPAN_IMG) {
    // Only the image's description is shown, as plain text.
    ++r.imageDepth;
    return 0;
  }
  if (r.imageDepth > 0) return 0;
  const int kind = spanKind(type);
  switch (type) {
    case MD_SPAN_EM:
      r.openElement(kind, "<i>", "</i>");
      break;
    case MD_SPAN_STRONG:
      r.openElement(kind, "<b>", "</b>");
      break;
    case MD_SPAN_CODE:
      r.openElement(kind, "<tt>", "</tt>");
      break;
    case MD_SPAN_DEL:
      r.openElement(kind, "<s>", "</s>");
      break;
    case MD_SPAN_U:
      r.openElement(kind, "<u>", "</u>");
      break;
    case MD_SPAN_A: {
      const auto* a = static_cast<MD_SPAN_A_DETAIL*>(detail);
      const auto href = attributeText(a->href);
      r.result.links.push_back(href);
      r.openElement(kind,
                    "<a href=\"" + escape(href) + "\"><span foreground=\"" + escape(r.linkColour) +
                        "\" underline=\"single\">",
                    "</span></a>");
      break;
    }
    default:
      break;
  }
  return 0;
}

int leaveSpan(MD_SPANTYPE type, void*, void* data) {
  auto& r = *static_cast<Renderer*>(data);
  if (type == MD_SPAN_IMG) {
    if (r.imageDepth > 0) --r.imageDepth;
    return 0;
  }
  if (r.imageDepth > 0) return 0;
  r.closeElement(spanKind(type));
  return 0;
}

int onText(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* data) {
  auto& r = *static_cast<Renderer*>(data);
  const std::string_view piece(text, size);
  switch (type) {
    case MD_TEXT_NULLCHAR:
      r.text("\uFFFD");
      break;
    case MD_TEXT_BR:
      r.text("\n");
      break;
    case MD_TEXT_SOFTBR:
      r.text(" ");
      break;
    case MD_TEXT_ENTITY:
      r.text(decodeEntity(piece));
      break;
    default:
      r.text(piece);
  }
  return 0;
}

/// `text` with every byte that is not part of valid UTF-8 replaced by U+FFFD:
/// Pango takes only valid UTF-8, and a stray byte must not cost the whole
/// text. NUL bytes become U+FFFD too (as CommonMark asks): md4c replaces
/// them in running text but passes them on in code, where they would end
/// the label's text and the screen reader's at that point.
std::string validUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const char* at = text.data();
  const char* const end = at + text.size();
  while (at < end) {
    const char* stop = nullptr;
    g_utf8_validate(at, end - at, &stop);
    out.append(at, stop);
    if (stop == end) break;
    out.append("\uFFFD");
    at = stop + 1;
  }
  return out;
}

/// Whether a label can show `markup` as made here.
bool labelAccepts(const std::string& markup) {
  // GtkLabel takes its <a href="..."> elements out before Pango parses the
  // rest; here they become plain spans, so that their nesting is checked too.
  std::string forPango;
  forPango.reserve(markup.size());
  for (std::size_t at = 0; at < markup.size();) {
    if (markup.compare(at, 9, "<a href=\"") == 0) {
      const auto end = markup.find("\">", at + 9);
      if (end == std::string::npos) return false;
      forPango.append("<span>");
      at = end + 2;
    } else if (markup.compare(at, 4, "</a>") == 0) {
      forPango.append("</span>");
      at += 4;
    } else {
      forPango.push_back(markup[at++]);
    }
  }
  return pango_parse_markup(forPango.data(), static_cast<int>(forPango.size()), 0, nullptr, nullptr, nullptr,
                            nullptr);
}

}  // namespace

std::string markdownPlainText(std::string_view markdown) {
  // The plain text does not depend on the links' colour.
  return markdownToMarkup(markdown, std::string()).plainText;
}

MarkdownMarkup markdownToMarkup(std::string_view source, const std::string& linkColour) {
  std::string valid;
  std::string_view markdown = source;
  if (!g_utf8_validate(source.data(), static_cast<gssize>(source.size()), nullptr)) {
    valid = validUtf8(source);
    markdown = valid;
  }

  Renderer renderer;
  renderer.linkColour = linkColour;

  MD_PARSER parser{};
  parser.abi_version = 0;
  // Raw HTML is not interpreted: it reaches the text callback and is escaped.
  parser.flags = MD_FLAG_NOHTML | MD_FLAG_STRIKETHROUGH;
  parser.enter_block = enterBlock;
  parser.leave_block = leaveBlock;
  parser.enter_span = enterSpan;
  parser.leave_span = leaveSpan;
  parser.text = onText;

  if (md_parse(markdown.data(), static_cast<MD_SIZE>(markdown.size()), &parser, &renderer) != 0) {
    // md4c fails only when it runs out of memory; the text is then shown as
    // it was written rather than not at all.
    MarkdownMarkup plain;
    plain.markup = escape(markdown);
    plain.plainText = std::string(markdown);
    return plain;
  }
  renderer.closeAll();
  auto result = std::move(renderer.result);
  if (!labelAccepts(result.markup)) {
    // A label shows nothing at all for markup it cannot parse; the plain
    // text at least says what was meant.
    result.markup = escape(result.plainText.empty() ? markdown : std::string_view(result.plainText));
  }
  return result;
}

// A direct scan for "\[([^\]]*)\]\(([^)]+)\)": std::regex recurses once per
// character of a repeated class and can exhaust the stack on long texts. The
// text in brackets cannot hold "]", so only the first "]" after a "[" can end
// it; it must be followed at once by "(", and the address by at least one
// character before the first ")".
bool hasMarkdownLink(const std::string& message) {
  for (auto open = message.find('['); open != std::string::npos; open = message.find('[', open + 1)) {
    const auto close = message.find(']', open + 1);
    if (close == std::string::npos) return false;
    if (close + 1 < message.size() && message[close + 1] == '(') {
      const auto end = message.find(')', close + 2);
      if (end != std::string::npos && end > close + 2) return true;
    }
  }
  return false;
}

}  // namespace nightdial
