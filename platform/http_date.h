#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace nightdial {

/// The years an HTTP date may name. A server's date is its present time or
/// a recent past; years far outside would put the clock's offset towards
/// servers centuries off, and lie (before 1677, after 2262) beyond what the
/// clock's time points can hold.
inline constexpr int kEarliestHttpDateYear = 1900;
inline constexpr int kLatestHttpDateYear = 2199;

/// Parses an HTTP date (RFC 7231 section 7.1.1.1, RFC 9110 section 5.6.7) in
/// any of the three forms a recipient must accept, always in GMT:
///   IMF-fixdate  "Sun, 06 Nov 1994 08:49:37 GMT"
///   RFC 850      "Sunday, 06-Nov-94 08:49:37 GMT"
///   asctime      "Sun Nov  6 08:49:37 1994"
/// Day and month names are matched without regard to case; white space
/// around the text is ignored. A two-digit RFC 850 year that would lie more
/// than 50 years in the future is taken as the past century's.
///
/// Nothing for any other text, a date that does not exist (31 April), a
/// year outside kEarliestHttpDateYear to kLatestHttpDateYear or a time out
/// of range. The day name must be one, but, as it only repeats
/// what the date says, it is not checked against the date. A leap second
/// (":60") is read as the next second.
std::optional<std::chrono::system_clock::time_point> parseHttpDate(std::string_view text);

/// The same, with the present moment given, for the two-digit year rule.
std::optional<std::chrono::system_clock::time_point> parseHttpDate(std::string_view text,
                                                                  std::chrono::system_clock::time_point now);

}  // namespace nightdial
