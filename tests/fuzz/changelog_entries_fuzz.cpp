// Reads arbitrary bytes as a fetched changelog. Reading may not throw; every
// heading found is a "[version date]" one: a version the check can compare
// and a date of eight ASCII digits. compareVersions is reflexive and
// antisymmetric on the versions found, latestVersionOf is at least every
// entry and its date is found again. On short ASCII texts the hand matcher
// agrees with the heading pattern as std::regex's ECMAScript grammar reads it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "frame/services/version/changelog_entries.h"
#include "frame/services/version/version_compare.h"

namespace {

using nightdial::ChangelogEntry;

int sign(long long v) { return (v > 0) - (v < 0); }

bool digitsOnly(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digits separated by single dots, neither first nor last.
bool dottedDigits(std::string_view text) {
  if (text.empty() || text.front() == '.' || text.back() == '.') return false;
  if (text.find("..") != std::string_view::npos) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

// std::regex recurses once per character it takes, so only short texts are
// compared with it.
constexpr std::size_t regexLimit = 512;

std::vector<ChangelogEntry> byPattern(const std::string& text) {
  static const std::regex pattern(R"(\[(\d+(?:\.\d+)*)\s+(?:(?!\d{8}(?!\d))[^\s\]]+\s+)?(\d{8})(?!\d))",
                                  std::regex::ECMAScript);
  std::vector<ChangelogEntry> entries;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
    entries.push_back({(*it)[1].str(), (*it)[2].str()});
  return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto entries = nightdial::parseChangelogEntries(text);

  for (const auto& entry : entries) {
    if (!nightdial::isComparableVersion(entry.version) || !dottedDigits(entry.version)) std::abort();
    if (entry.date.size() != 8 || !digitsOnly(entry.date)) std::abort();
    if (nightdial::compareVersions(entry.version, entry.version) != 0) std::abort();
  }
  // Pairs are bounded so that a text with thousands of headings stays quick.
  const std::size_t pairs = std::min<std::size_t>(entries.size(), 64);
  for (std::size_t i = 0; i < pairs; ++i) {
    for (std::size_t j = 0; j < pairs; ++j) {
      const auto& a = entries[i].version;
      const auto& b = entries[j].version;
      if (sign(nightdial::compareVersions(a, b)) != -sign(nightdial::compareVersions(b, a))) std::abort();
    }
  }

  const auto latest = nightdial::latestVersionOf(entries);
  if (latest.has_value() != !entries.empty()) std::abort();
  if (latest) {
    for (const auto& entry : entries) {
      if (nightdial::compareVersions(*latest, entry.version) < 0) std::abort();
    }
    const auto date = nightdial::dateForVersion(entries, *latest);
    if (!date || date->size() != 8 || !digitsOnly(*date)) std::abort();
  }

  // Outside ASCII the two disagree on what white space is (std::regex sees
  // bytes), so only ASCII texts are compared.
  if (size <= regexLimit && std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) {
    if (byPattern(text) != entries) std::abort();
  }
  return 0;
}
