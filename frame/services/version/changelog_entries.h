#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nightdial {

/// One version heading of the changelog: "[1.2.0 20261220]", optionally
/// with one word between the version and the date ("[1.3.0 beta 20270105]").
struct ChangelogEntry {
  /// Digits separated by dots.
  std::string version;
  /// Eight digits: year, month, day.
  std::string date;

  bool operator==(const ChangelogEntry&) const = default;
};

/// Every heading in `text`, in text order. A heading is what the pattern
///   \[(\d+(?:\.\d+)*)\s+(?:(?!\d{8}(?!\d))[^\s\]]+\s+)?(\d{8})(?!\d)
/// matches (ECMAScript grammar, \d the ASCII digits, \s the ECMAScript
/// white space and line terminators); the rest of the text is ignored.
std::vector<ChangelogEntry> parseChangelogEntries(std::string_view text);

/// The version of the entry that compares highest (compareVersions), the
/// earliest one winning ties; nothing for no entries.
std::optional<std::string> latestVersionOf(const std::vector<ChangelogEntry>& entries);

/// The date of the first entry whose version text is exactly `version`.
std::optional<std::string> dateForVersion(const std::vector<ChangelogEntry>& entries, std::string_view version);

}  // namespace nightdial
