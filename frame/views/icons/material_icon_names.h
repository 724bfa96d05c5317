#pragma once

#include <optional>
#include <string>
#include <vector>

namespace nightdial {

/// The icons the app and the frame use, by their Material names. The names
/// are those of Google's Material Icons; the font the system ships (Debian's
/// fonts-material-design-icons-iconfont) holds only the filled style, so a
/// name of another style is drawn with its nearest glyph (see
/// resolveMaterialIconName).
namespace icons {
inline constexpr const char* darkMode = "dark_mode";
inline constexpr const char* wbSunnyOutlined = "wb_sunny_outlined";
inline constexpr const char* brightnessAuto = "brightness_auto";
}  // namespace icons

/// The name whose glyph is drawn for `name`: the name itself when the font
/// has it; otherwise, for a style the font lacks ("_outlined", "_rounded",
/// "_sharp", "_two_tone"), the font's own outline variant ("_outline") when
/// there is one, else the filled icon. Nothing when no glyph fits.
std::optional<std::string> resolveMaterialIconName(const std::string& name);

/// The glyph for `name` (after resolveMaterialIconName) as UTF-8 text of its
/// code point in the Material Icons font.
std::optional<std::string> materialIconGlyph(const std::string& name);

/// Every name with a glyph of its own, in table order.
std::vector<std::string> knownMaterialIconNames();

}  // namespace nightdial
