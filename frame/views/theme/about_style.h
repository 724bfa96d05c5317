#pragma once

#include <cstdint>

namespace nightdial {

/// The app bar's version label, the same in every theme: Material grey 500
/// while the changelog is being checked, red 500 when a newer version is out
/// (the one state that asks the user to act), else blue 500.
struct VersionLabelColours {
  std::uint32_t checking = 0xFF9E9E9E;
  std::uint32_t outdated = 0xFFF44336;
  std::uint32_t current = 0xFF2196F3;
};

/// The style classes of the About family, styled by the app's style sheet.
namespace aboutClass {
/// The version label in each state; the label draws the colour the class
/// gives (its text carries it as a Pango attribute).
inline constexpr const char* versionChecking = "nightdial-version-checking";
inline constexpr const char* versionOutdated = "nightdial-version-outdated";
inline constexpr const char* versionCurrent = "nightdial-version-current";
/// The changelog dialog's heading band, in the theme's primary colour.
inline constexpr const char* changelogBand = "nightdial-changelog-band";
}  // namespace aboutClass

}  // namespace nightdial
