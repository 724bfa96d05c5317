#pragma once

namespace nightdial {

/// Whether colours are meant for a light or a dark background: the desktop's
/// preference, and the brightness a colour scheme is generated for.
enum class Brightness { light, dark };

}  // namespace nightdial
