#include "platform/http_date.h"

#include <array>
#include <cctype>
#include <string>

// Written here rather than taken from a library: libcurl has a date parser
// but the clock's core library must not load libcurl, GLib has no parser for
// these forms, and strptime reads day and month names in the process's
// locale, which a desktop program sets to the user's language.

namespace nightdial {
namespace {

constexpr std::array<std::string_view, 7> shortDays = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
constexpr std::array<std::string_view, 7> longDays = {"monday", "tuesday", "wednesday", "thursday",
                                                      "friday", "saturday", "sunday"};
constexpr std::array<std::string_view, 12> months = {"jan", "feb", "mar", "apr", "may", "jun",
                                                     "jul", "aug", "sep", "oct", "nov", "dec"};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}

/// Reads the text from left to right; every step answers whether it matched.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : _text(text) {}

  bool atEnd() const { return _at == _text.size(); }

  bool literal(std::string_view expected) {
    if (_text.substr(_at, expected.size()) != expected) return false;
    _at += expected.size();
    return true;
  }

  /// Exactly `count` digits, or (with `minimum` below `count`) at least
  /// `minimum` of them.
  bool digits(int& value, std::size_t count, std::size_t minimum) {
    std::size_t read = 0;
    value = 0;
    while (read < count && _at < _text.size() && std::isdigit(static_cast<unsigned char>(_text[_at]))) {
      value = value * 10 + (_text[_at] - '0');
      ++_at;
      ++read;
    }
    return read >= minimum;
  }

  /// A run of letters, compared with the names (lower case); answers the
  /// index of the name that matched.
  bool name(const auto& names, int& index) {
    std::size_t end = _at;
    while (end < _text.size() && std::isalpha(static_cast<unsigned char>(_text[end]))) ++end;
    const std::string_view word = _text.substr(_at, end - _at);
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (equalsIgnoringCase(word, names[i])) {
        index = static_cast<int>(i);
        _at = end;
        return true;
      }
    }
    return false;
  }

  /// "HH:MM:SS".
  bool timeOfDay(int& hour, int& minute, int& second) {
    return digits(hour, 2, 2) && literal(":") && digits(minute, 2, 2) && literal(":") && digits(second, 2, 2);
  }

 private:
  std::string_view _text;
  std::size_t _at = 0;
};

struct Fields {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// "Sun, 06 Nov 1994 08:49:37 GMT"
bool readImfFixdate(std::string_view text, Fields& f) {
  Cursor in(text);
  int weekday = 0;
  return in.name(shortDays, weekday) && in.literal(", ") && in.digits(f.day, 2, 1) && in.literal(" ") &&
         in.name(months, f.month) && in.literal(" ") && in.digits(f.year, 4, 4) && in.literal(" ") &&
         in.timeOfDay(f.hour, f.minute, f.second) && in.literal(" GMT") && in.atEnd();
}

// "Sunday, 06-Nov-94 08:49:37 GMT"; the year still has two digits.
bool readRfc850(std::string_view text, Fields& f) {
  Cursor in(text);
  int weekday = 0;
  return in.name(longDays, weekday) && in.literal(", ") && in.digits(f.day, 2, 1) && in.literal("-") &&
         in.name(months, f.month) && in.literal("-") && in.digits(f.year, 2, 2) && in.literal(" ") &&
         in.timeOfDay(f.hour, f.minute, f.second) && in.literal(" GMT") && in.atEnd();
}

// "Sun Nov  6 08:49:37 1994"
bool readAsctime(std::string_view text, Fields& f) {
  Cursor in(text);
  int weekday = 0;
  if (!(in.name(shortDays, weekday) && in.literal(" ") && in.name(months, f.month) && in.literal(" "))) return false;
  in.literal(" ");  // a day below 10 is padded with a space
  return in.digits(f.day, 2, 1) && in.literal(" ") && in.timeOfDay(f.hour, f.minute, f.second) &&
         in.literal(" ") && in.digits(f.year, 4, 4) && in.atEnd();
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<std::chrono::system_clock::time_point> parseHttpDate(std::string_view text) {
  return parseHttpDate(text, std::chrono::system_clock::now());
}

std::optional<std::chrono::system_clock::time_point> parseHttpDate(std::string_view text,
                                                                  std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  text = trimmed(text);
  Fields f;
  if (readImfFixdate(text, f) || readAsctime(text, f)) {
    // four-digit year as written
  } else if (readRfc850(text, f)) {
    // RFC 9110: a two-digit year more than 50 years in the future is the
    // most recent past year with the same last two digits.
    const int thisYear = static_cast<int>(year_month_day(floor<days>(now)).year());
    int full = thisYear - thisYear % 100 + f.year;
    if (full > thisYear + 50) full -= 100;
    f.year = full;
  } else {
    return std::nullopt;
  }
  const year_month_day date{year(f.year), month(static_cast<unsigned>(f.month + 1)),
                            day(static_cast<unsigned>(f.day))};
  if (!date.ok() || f.hour > 23 || f.minute > 59 || f.second > 60) return std::nullopt;
  // Checked in whole seconds, which hold any four-digit year, before the
  // clock's finer unit, which does not; a leap second at the end of the
  // last year counts as past it.
  const sys_seconds at = sys_days(date) + hours(f.hour) + minutes(f.minute) + seconds(f.second);
  if (at < sys_days(year(kEarliestHttpDateYear) / 1 / 1) || at >= sys_days(year(kLatestHttpDateYear + 1) / 1 / 1))
    return std::nullopt;
  return at;
}

}  // namespace nightdial
