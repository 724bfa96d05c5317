#pragma once

#include <string>
#include <string_view>

namespace nightdial {

/// A changelog date ("20260305": year, month, day) in the version label's
/// short form, "5 Mar 2026": the day without a leading zero, the month's
/// English abbreviation (a month text other than "01" .. "12" is kept as it
/// is), the year. A text shorter than eight characters is returned as it is.
std::string formatChangelogDate(std::string_view date);

}  // namespace nightdial
