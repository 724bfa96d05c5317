#pragma once

#include <array>
#include <string_view>

namespace nightdial {

/// One on/off choice of what the clock shows and how it behaves. The order
/// is the order of the switches on the Display page and of loading.
enum class ClockOption { analog, digital, date, seconds, hour24, burnIn, transparent, appSize };

/// Every option, in declaration order.
inline constexpr std::array<ClockOption, 8> allClockOptions = {
    ClockOption::analog, ClockOption::digital,  ClockOption::date,        ClockOption::seconds,
    ClockOption::hour24, ClockOption::burnIn,   ClockOption::transparent, ClockOption::appSize};

/// The option's name as stored ("analog", "hour24", ...).
std::string_view name(ClockOption option);
/// The title of the option's switch ("Analog clock").
std::string_view label(ClockOption option);
/// The one-sentence explanation under the switch.
std::string_view description(ClockOption option);
/// True for the choices that concern only the desktop clock (`transparent`
/// and `appSize`). Nothing behaves differently because of it; the Display
/// page may group by it.
bool isDesktopOnly(ClockOption option);

}  // namespace nightdial
