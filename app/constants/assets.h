#pragma once

#include <string>

namespace nightdial {

/// Resource paths of the app's pictures (built into the app library).
inline constexpr const char* appIconResource = "/com/fenwright/nightdial/images/app_icon.png";
inline constexpr const char* appImageResource = "/com/fenwright/nightdial/images/app_image.jpg";

}  // namespace nightdial
