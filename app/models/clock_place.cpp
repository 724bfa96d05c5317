/*
 * Describes each opening place of the desktop clock in one table row, found by the enumeration's
 * value, and turns a stored name back into its place by searching the same rows.
 */
#include "app/models/clock_place.h"

namespace nightdial {

namespace {

struct PlaceInfo {
  std::string_view name;
  std::string_view label;
  // Empty means that no corner or centre is imposed, which differs from {0, 0}, the centre.
  std::optional<PlaceAlignment> alignment;
};

// Indexed by the enumeration's value, so the table must keep its order.
constexpr std::array<PlaceInfo, allClockPlaces.size()> placeInfo = {{
    {"left", "Where it was left", std::nullopt},
    {"topLeft", "Top left", PlaceAlignment{-1, -1}},
    {"topRight", "Top right", PlaceAlignment{1, -1}},
    {"bottomLeft", "Bottom left", PlaceAlignment{-1, 1}},
    {"bottomRight", "Bottom right", PlaceAlignment{1, 1}},
    {"centre", "Centre", PlaceAlignment{0, 0}},
}};

const PlaceInfo& info(ClockPlace place) { return placeInfo.at(static_cast<std::size_t>(place)); }

}  // namespace

std::string_view name(ClockPlace place) { return info(place).name; }
std::string_view label(ClockPlace place) { return info(place).label; }
std::optional<PlaceAlignment> alignment(ClockPlace place) { return info(place).alignment; }

std::optional<ClockPlace> clockPlaceNamed(std::string_view name) {
  for (ClockPlace place : allClockPlaces) {
    // The comparison is exact and case-sensitive: "topLeft" gives the place, "TopLeft" or an empty
    // name gives none. The parameter hides the name() function here, hence the direct read of the
    // row.
    if (info(place).name == name) return place;
  }
  return std::nullopt;
}

}  // namespace nightdial
