#pragma once

#include <string>

namespace nightdial {

/// The font family the icons are drawn in.
inline constexpr const char* materialIconsFamily = "Material Icons";

/// Where Debian's fonts-material-design-icons-iconfont puts the font; the
/// environment variable NIGHTDIAL_MATERIAL_ICONS_FONT names another file.
std::string materialIconsFontFile();

/// Makes sure Pango can find the Material Icons family: when fontconfig does
/// not list it (a desktop whose font set leaves the package's folder out),
/// the font file is added to the process's fontconfig set. Answers whether
/// the family is usable. Runs its check once; cheap afterwards.
bool ensureMaterialIconsFont();

/// Whether ensureMaterialIconsFont had to add the font file itself.
bool materialIconsFontWasRegistered();

}  // namespace nightdial
