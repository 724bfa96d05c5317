#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace nightdial {

/// Where the desktop clock opens on the screen.
enum class ClockPlace { left, topLeft, topRight, bottomLeft, bottomRight, centre };

/// Every place, in declaration order (the order of the drop-down list).
inline constexpr std::array<ClockPlace, 6> allClockPlaces = {ClockPlace::left,       ClockPlace::topLeft,
                                                             ClockPlace::topRight,   ClockPlace::bottomLeft,
                                                             ClockPlace::bottomRight, ClockPlace::centre};

/// Alignment within the screen's work area: -1 left or top, 0 the middle,
/// +1 right or bottom.
struct PlaceAlignment {
  int x = 0;
  int y = 0;
  bool operator==(const PlaceAlignment&) const = default;
};

/// The place's name as stored ("topLeft").
std::string_view name(ClockPlace place);
/// The entry shown in the drop-down list ("Top left").
std::string_view label(ClockPlace place);
/// The alignment, or none for `left` (the clock keeps its last position).
std::optional<PlaceAlignment> alignment(ClockPlace place);
/// The place of that exact name, or none when no place has it.
std::optional<ClockPlace> clockPlaceNamed(std::string_view name);

}  // namespace nightdial
