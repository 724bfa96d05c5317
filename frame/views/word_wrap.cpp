#include "frame/views/word_wrap.h"

#include <cstdint>
#include <vector>

namespace nightdial {
namespace {

// One decoded character and where its bytes sit in the source.
struct Char {
  char32_t code;
  std::size_t begin;
  std::size_t end;
};

// Decodes UTF-8 leniently: a byte that does not start a well-formed sequence
// counts as one character of its own, so that nothing is lost or reordered.
std::vector<Char> decode(std::string_view text) {
  std::vector<Char> out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    char32_t code = lead;
    if (lead >= 0xC2 && lead <= 0xF4) {
      length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      code = lead & (0xFF >> (length + 1));
      bool ok = i + length <= text.size();
      for (std::size_t k = 1; ok && k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        ok = (next & 0xC0) == 0x80;
        code = (code << 6) | (next & 0x3F);
      }
      if (!ok) {
        length = 1;
        code = lead;
      }
    }
    out.push_back({code, i, i + length});
    i += length;
  }
  return out;
}

// The characters that the regular expression class \s matches (ECMAScript).
bool isPatternSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// The characters that "." does not match (ECMAScript line terminators).
bool isLineTerminator(char32_t c) { return c == 0x0A || c == 0x0D || c == 0x2028 || c == 0x2029; }

// Trimming removes Unicode white space and the byte-order mark; that is the
// pattern's set plus NEXT LINE.
bool isTrimSpace(char32_t c) { return isPatternSpace(c) || c == 0x85; }

std::string_view trim(std::string_view text) {
  const auto chars = decode(text);
  std::size_t first = 0;
  std::size_t last = chars.size();
  while (first < last && isTrimSpace(chars[first].code)) ++first;
  while (last > first && isTrimSpace(chars[last - 1].code)) --last;
  if (first == last) return {};
  return text.substr(chars[first].begin, chars[last - 1].end - chars[first].begin);
}

}  // namespace

namespace detail {

// A hand-written equivalent of replacing every match of ".{1,limit}(\s+|$)"
// with the match and "\n". std::regex backtracks recursively per character,
// which with a bound of 1000 is slow and can exhaust the stack, and it works
// on bytes, so it would count and split UTF-8 sequences. This walks the same
// search: at each start, the longest run of at most `limit` non-terminator
// characters is tried first and shortened until it is followed by white
// space (taken greedily) or by the end of the text; a start where no length
// fits is left as it is and the search moves on by one character.
std::string breakLines(std::string_view paragraph, std::size_t limit) {
  const auto chars = decode(paragraph);
  const std::size_t n = chars.size();
  auto byteAt = [&](std::size_t index) { return index < n ? chars[index].begin : paragraph.size(); };

  std::string out;
  out.reserve(paragraph.size() + paragraph.size() / (limit ? limit : 1) + 1);
  std::size_t copied = 0;  // characters already written to `out`
  std::size_t start = 0;
  while (start < n && limit > 0) {
    std::size_t run = 0;
    while (run < limit && start + run < n && !isLineTerminator(chars[start + run].code)) ++run;
    std::size_t matchEnd = 0;
    bool matched = false;
    for (std::size_t k = run; k >= 1; --k) {
      const std::size_t at = start + k;
      if (at < n && isPatternSpace(chars[at].code)) {
        matchEnd = at;
        while (matchEnd < n && isPatternSpace(chars[matchEnd].code)) ++matchEnd;
        matched = true;
        break;
      }
      if (at == n) {
        matchEnd = n;
        matched = true;
        break;
      }
    }
    if (!matched) {
      ++start;
      continue;
    }
    out.append(paragraph.substr(byteAt(copied), byteAt(matchEnd) - byteAt(copied)));
    out.push_back('\n');
    copied = matchEnd;
    start = matchEnd;
  }
  out.append(paragraph.substr(byteAt(copied)));
  return out;
}

}  // namespace detail

std::string wordWrap(std::string_view text) {
  constexpr std::size_t lineLimit = 1000;

  std::vector<std::string> paragraphs;
  std::string current;
  auto endParagraph = [&] {
    const auto kept = trim(current);
    if (!kept.empty()) paragraphs.emplace_back(kept);
    current.clear();
  };

  std::size_t pos = 0;
  while (pos <= text.size()) {
    const auto newline = text.find('\n', pos);
    const auto lineEnd = newline == std::string_view::npos ? text.size() : newline;
    const auto line = trim(text.substr(pos, lineEnd - pos));
    if (line.empty()) {
      endParagraph();
    } else {
      if (!current.empty()) current.push_back(' ');
      current.append(line);
    }
    if (newline == std::string_view::npos) break;
    pos = newline + 1;
  }
  endParagraph();

  std::string joined;
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    if (i > 0) joined.append("\n\n");
    joined.append(detail::breakLines(paragraphs[i], lineLimit));
  }
  return std::string(trim(joined));
}

}  // namespace nightdial
