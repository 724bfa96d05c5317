// Reads arbitrary text as an HTTP date, as the server clock does with every
// Date header, with the present moment taken from the input's first eight
// bytes (for the two-digit years of the RFC 850 form). A date it answers
// must be one it promises: a year within its bounds (so that no clock
// offset computed from it can overflow or lie centuries off), and the same
// moment again when written back in the IMF-fixdate form and read once
// more.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/http_date.h"

namespace {

using namespace std::chrono;

[[noreturn]] void fault(const char* what, std::string_view text) {
  std::fprintf(stderr, "%s: [%.*s]\n", what, static_cast<int>(text.size()), text.data());
  std::abort();
}

std::string imfFixdate(system_clock::time_point at) {
  static const char* const dayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const monthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const auto midnight = floor<days>(at);
  const year_month_day date{midnight};
  const hh_mm_ss time{floor<seconds>(at - midnight)};
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02u %s %04d %02d:%02d:%02d GMT",
                dayNames[weekday(midnight).c_encoding()], static_cast<unsigned>(date.day()),
                monthNames[static_cast<unsigned>(date.month()) - 1], static_cast<int>(date.year()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The present: any moment from 1970 to 2199, so that the two-digit rule
  // is tried against many centuries.
  std::uint64_t bits = 0;
  const std::size_t taken = size < sizeof bits ? size : sizeof bits;
  std::memcpy(&bits, data, taken);
  const auto span = static_cast<std::uint64_t>(duration_cast<seconds>(
      sys_days(year(2199) / 12 / 31) - sys_days(year(1970) / 1 / 1)).count());
  const system_clock::time_point now{seconds(static_cast<long long>(bits % span))};
  const std::string_view text(reinterpret_cast<const char*>(data) + taken, size - taken);

  for (const auto& parsed : {nightdial::parseHttpDate(text, now), nightdial::parseHttpDate(text)}) {
    if (!parsed) continue;
    const int y = static_cast<int>(year_month_day(floor<days>(*parsed)).year());
    if (y < nightdial::kEarliestHttpDateYear || y > nightdial::kLatestHttpDateYear)
      fault("a date outside the years it promises was read", text);
    const std::string again = imfFixdate(*parsed);
    const auto reread = nightdial::parseHttpDate(again, now);
    if (!reread || *reread != *parsed) fault("a date does not read back from its IMF-fixdate form", text);
  }
  return 0;
}
