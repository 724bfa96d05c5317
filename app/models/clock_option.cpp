/*
 * Keeps the texts and traits of the clock options in one constant table, which the public
 * functions read through a single lookup. An option's numeric value is its row, so the
 * enumeration, allClockOptions and the table must change together: hour24 has value 4 and reads
 * the fifth row.
 */
#include "app/models/clock_option.h"

namespace nightdial {

namespace {

// The views point at string literals, so what the accessors return stays valid for the whole run.
struct OptionInfo {
  // This is the stored form of the option, so renaming it affects choices already saved; the label
  // can change freely.
  std::string_view name;
  std::string_view label;
  std::string_view description;
  bool desktopOnly;
};

// Indexed by the enumeration's value, so the table must keep its order.
constexpr std::array<OptionInfo, allClockOptions.size()> optionInfo = {{
    {"analog", "Analog clock", "Show the clock face with its hands.", false},
    {"digital", "Digital clock", "Show the time in digits.", false},
    {"date", "Date", "Show the weekday and the date.", false},
    {"seconds", "Seconds", "Show the second hand and the seconds digits.", false},
    {"hour24", "24 hour time", "Show 13:00 rather than 1:00 PM.", false},
    {"burnIn", "Burn-in protection",
     "Shift the fullscreen clock a little each minute so the face does not burn into an OLED screen.", false},
    {"transparent", "Transparent desktop clock",
     "Show the desktop through the desktop clock rather than a black background.", true},
    {"appSize", "Desktop clock the size of the app",
     "Open the desktop clock the size of the app window, rather than the size it was last left at.", true},
}};

// A value outside the table makes at() throw std::out_of_range. A row left out at the end would
// still compile and yield empty texts, as the array size comes from allClockOptions.
const OptionInfo& info(ClockOption option) { return optionInfo.at(static_cast<std::size_t>(option)); }

}  // namespace

std::string_view name(ClockOption option) { return info(option).name; }
std::string_view label(ClockOption option) { return info(option).label; }
std::string_view description(ClockOption option) { return info(option).description; }
bool isDesktopOnly(ClockOption option) { return info(option).desktopOnly; }

}  // namespace nightdial
