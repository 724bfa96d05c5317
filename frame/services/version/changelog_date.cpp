/*
 * Cuts a compact date into year, month and day by position and joins them as a label; characters
 * after the eighth are ignored.
 */
#include "frame/services/version/changelog_date.h"

#include <array>

namespace nightdial {

std::string formatChangelogDate(std::string_view date) {
  if (date.size() < 8) return std::string(date);
  static constexpr std::array<const char*, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::string_view year = date.substr(0, 4);
  std::string_view month = date.substr(4, 2);
  std::string_view day = date.substr(6, 2);
  // Only one zero goes, so "05" gives "5" and "00" gives "0".
  if (day.front() == '0') day.remove_prefix(1);
  std::string monthText(month);
  // The arithmetic needs two digits; "13" passes here but fails the range check below and stays
  // "13".
  if (month[0] >= '0' && month[0] <= '1' && month[1] >= '0' && month[1] <= '9') {
    const int number = (month[0] - '0') * 10 + (month[1] - '0');
    if (number >= 1 && number <= 12) monthText = months[static_cast<std::size_t>(number - 1)];
  }
  return std::string(day) + " " + monthText + " " + std::string(year);
}

}  // namespace nightdial
