#include "frame/services/version/changelog_entries.h"

#include <cstdint>

#include "frame/services/version/version_compare.h"

namespace nightdial {
namespace {

// The headings are matched by hand rather than with std::regex: libstdc++'s
// regex engine recurses once per character it matches, so a long enough
// run of digits and dots in a fetched text would overflow the stack. Every
// quantifier of the pattern meets a character it cannot take right after
// it (a version is followed by white space, white space by a word or a
// digit, a word by white space), so no backtracking is ever needed and one
// pass from each "[" decides the match.

bool isDigit(std::string_view text, std::size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; }

// The length in bytes of the ECMAScript white space or line terminator
// (\s) that starts at `at` in UTF-8 text, or 0.
std::size_t spaceAt(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
  const std::size_t left = text.size() - at;
  const std::uint8_t first = byte(0);
  if (first == ' ' || (first >= '\t' && first <= '\r')) return 1;
  if (first == 0xC2 && left >= 2 && byte(1) == 0xA0) return 2;  // U+00A0
  if (left < 3) return 0;
  const std::uint32_t code = (static_cast<std::uint32_t>(first) << 16) | (byte(1) << 8) | byte(2);
  if (code == 0xE19A80) return 3;                      // U+1680
  if (code >= 0xE28080 && code <= 0xE2808A) return 3;  // U+2000 .. U+200A
  if (code == 0xE280A8 || code == 0xE280A9) return 3;  // U+2028, U+2029
  if (code == 0xE280AF || code == 0xE2819F) return 3;  // U+202F, U+205F
  if (code == 0xE38080 || code == 0xEFBBBF) return 3;  // U+3000, U+FEFF
  return 0;
}

// Skips one or more white-space characters; npos when there is none.
std::size_t skipSpace(std::string_view text, std::size_t at) {
  const std::size_t start = at;
  while (const std::size_t n = spaceAt(text, at)) at += n;
  return at == start ? std::string_view::npos : at;
}

std::size_t skipDigits(std::string_view text, std::size_t at) {
  while (isDigit(text, at)) ++at;
  return at;
}

// Eight digits at `at` not followed by a ninth: \d{8}(?!\d).
bool dateAt(std::string_view text, std::size_t at) {
  return at + 8 <= text.size() && skipDigits(text, at) == at + 8;
}

// The heading that starts with the "[" at `open`, and where it ends.
std::optional<std::pair<ChangelogEntry, std::size_t>> headingAt(std::string_view text, std::size_t open) {
  std::size_t at = open + 1;
  // (\d+(?:\.\d+)*)
  if (!isDigit(text, at)) return std::nullopt;
  at = skipDigits(text, at);
  while (at < text.size() && text[at] == '.' && isDigit(text, at + 1)) at = skipDigits(text, at + 1);
  const std::string_view version = text.substr(open + 1, at - open - 1);
  // \s+
  at = skipSpace(text, at);
  if (at == std::string_view::npos) return std::nullopt;
  // (?:(?!\d{8}(?!\d))[^\s\]]+\s+)? : the word is tried first, and only
  // where no date stands.
  if (!dateAt(text, at)) {
    std::size_t end = at;
    while (end < text.size() && text[end] != ']' && spaceAt(text, end) == 0) ++end;
    if (end == at) return std::nullopt;
    at = skipSpace(text, end);
    if (at == std::string_view::npos) return std::nullopt;
  }
  // (\d{8})(?!\d)
  if (!dateAt(text, at)) return std::nullopt;
  return std::pair{ChangelogEntry{std::string(version), std::string(text.substr(at, 8))}, at + 8};
}

}  // namespace

std::vector<ChangelogEntry> parseChangelogEntries(std::string_view text) {
  std::vector<ChangelogEntry> entries;
  std::size_t at = 0;
  while ((at = text.find('[', at)) != std::string_view::npos) {
    if (auto heading = headingAt(text, at)) {
      entries.push_back(std::move(heading->first));
      at = heading->second;
    } else {
      ++at;
    }
  }
  return entries;
}

std::optional<std::string> latestVersionOf(const std::vector<ChangelogEntry>& entries) {
  if (entries.empty()) return std::nullopt;
  const ChangelogEntry* latest = &entries.front();
  for (const auto& entry : entries) {
    if (compareVersions(entry.version, latest->version) > 0) latest = &entry;
  }
  return latest->version;
}

std::optional<std::string> dateForVersion(const std::vector<ChangelogEntry>& entries, std::string_view version) {
  for (const auto& entry : entries) {
    if (entry.version == version) return entry.date;
  }
  return std::nullopt;
}

}  // namespace nightdial
