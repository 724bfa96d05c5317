#pragma once

#include <string_view>

namespace nightdial {

/// Compares two dotted version texts part by part: negative, zero or
/// positive as `a` is lower than, equal to or higher than `b`. A part counts
/// as its decimal value, and as 0 when it is missing or not a whole number
/// (so "3+5" counts as 0 and 1.0.3+5 compares as 1.0.0); 1.10 is higher than
/// 1.9, and 1.0 equals 1.0.0.
long long compareVersions(std::string_view a, std::string_view b);

/// Whether `version` holds at least one decimal digit, so that a check
/// against the changelog can mean anything.
bool isComparableVersion(std::string_view version);

}  // namespace nightdial
