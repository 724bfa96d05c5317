#include "platform/http_date.h"

#include <gtest/gtest.h>

namespace nightdial {
namespace {

using namespace std::chrono;

// The parts are simply added up, so no field is checked or wrapped here.
system_clock::time_point at(int y, unsigned m, unsigned d, int hh, int mm, int ss) {
  return sys_days(year(y) / month(m) / day(d)) + hours(hh) + minutes(mm) + seconds(ss);
}

TEST(HttpDate, ReadsTheThreeForms) {
  // A fixed current time keeps the two-digit years stable: 76 is exactly 50 years ahead and
  // becomes 2076, while 77 would be 51 ahead and becomes 1977. The table also shows that second 60
  // rolls over into the next minute, and that letter case and surrounding white space do not
  // matter.
  const auto now = at(2026, 5, 1, 12, 0, 0);
  const std::pair<const char*, system_clock::time_point> cases[] = {
      {"Sun, 06 Nov 1994 08:49:37 GMT", at(1994, 11, 6, 8, 49, 37)},
      {"Sunday, 06-Nov-94 08:49:37 GMT", at(1994, 11, 6, 8, 49, 37)},
      {"Sun Nov  6 08:49:37 1994", at(1994, 11, 6, 8, 49, 37)},
      {"Sun Nov 16 08:49:37 1994", at(1994, 11, 16, 8, 49, 37)},
      {"Thu, 01 Jan 1970 00:00:00 GMT", at(1970, 1, 1, 0, 0, 0)},
      {"Wed, 31 Dec 1969 23:59:59 GMT", at(1969, 12, 31, 23, 59, 59)},
      {"Tue, 29 Feb 2028 23:59:59 GMT", at(2028, 2, 29, 23, 59, 59)},
      {"Fri, 01 May 2026 12:00:60 GMT", at(2026, 5, 1, 12, 1, 0)},
      {"  mon, 04 may 2026 10:00:00 GMT\r\n", at(2026, 5, 4, 10, 0, 0)},
      // Two-digit years: at most 50 years ahead, else the past century.
      {"Monday, 01-Jan-76 00:00:00 GMT", at(2076, 1, 1, 0, 0, 0)},
      {"Tuesday, 01-Jan-77 00:00:00 GMT", at(1977, 1, 1, 0, 0, 0)},
      {"Thursday, 01-May-26 00:00:00 GMT", at(2026, 5, 1, 0, 0, 0)},
  };
  for (const auto& [text, expected] : cases) {
    const auto parsed = parseHttpDate(text, now);
    ASSERT_TRUE(parsed) << text;
    EXPECT_EQ(*parsed, expected) << text;
  }
}

TEST(HttpDate, RefusesGarbage) {
  // Most entries are one step away from a valid date, such as a missing zone, 31 April, or 29
  // February 1900, which was no leap year.
  for (const char* text : {"", "yesterday", "not a date at all", "1994-11-06T08:49:37Z", "784111777",
                           "Sun, 06 Nov 1994 08:49:37", "Sun, 06 Nov 1994 08:49:37 UTC", "Sun, 06 Nov 1994 08:49 GMT",
                           "Sun, 06 Nov 94 08:49:37 GMT", "Sun 06 Nov 1994 08:49:37 GMT",
                           "Sun, 06 Nov 1994 08:49:37 GMT trailing", "Xyz, 06 Nov 1994 08:49:37 GMT",
                           "Sun, 06 Foo 1994 08:49:37 GMT", "Sun, 31 Apr 1994 08:49:37 GMT",
                           "Sun, 29 Feb 1900 08:49:37 GMT", "Sun, 00 Nov 1994 08:49:37 GMT",
                           "Sun, 06 Nov 1994 24:00:00 GMT", "Sun, 06 Nov 1994 08:60:00 GMT",
                           "Sun, 06 Nov 1994 08:49:61 GMT", "Sunday, 06-Nov-1994 08:49:37 GMT",
                           "Sun, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 94", "Sun Nov  6 08:49:37 1994 GMT",
                           "Sun, 06 Nov 1994 08:49:37 GMT\x01"}) {
    EXPECT_FALSE(parseHttpDate(text)) << text;
  }
}

// A year far outside any server's present would set the clock's offset
// centuries off, or overflow the clock's nanoseconds; the years at the
// bounds are still read.
TEST(HttpDate, RefusesYearsOutsideWhatAServerCanMean) {
  const std::vector<std::pair<const char*, std::optional<system_clock::time_point>>> cases = {
      {"Fri, 31 Dec 9999 23:59:59 GMT", std::nullopt},
      {"Sat, 01 Jan 0997 00:00:00 GMT", std::nullopt},
      {"Sat, 01 Jan 0000 00:00:00 GMT", std::nullopt},
      {"Fri Dec 31 23:59:59 9999", std::nullopt},
      {"Tue Jan  1 00:00:00 0997", std::nullopt},
      {"Sun, 01 Jan 1899 00:00:00 GMT", std::nullopt},
      {"Wed, 01 Jan 2200 00:00:00 GMT", std::nullopt},
      {"Mon, 01 Jan 1900 00:00:00 GMT", at(1900, 1, 1, 0, 0, 0)},
      {"Tue, 31 Dec 2199 23:59:59 GMT", at(2199, 12, 31, 23, 59, 59)},
      {"Tue, 31 Dec 2199 23:59:60 GMT", std::nullopt},  // a leap second into 2200
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parseHttpDate(text), expected) << text;
}

}  // namespace
}  // namespace nightdial
