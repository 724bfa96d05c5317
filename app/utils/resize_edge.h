#pragma once

#include <optional>

#include "platform/window_manager.h"

namespace nightdial {

/// The edge or corner of a `width` × `height` window whose band of `band`
/// pixels holds the point (x, y), in window coordinates; none further in.
/// Where two bands meet, the corner.
std::optional<ResizeEdge> resizeEdgeAt(double x, double y, double width, double height, double band);

/// The name of the pointer cursor that shows a resize from `edge`
/// ("nw-resize", ...), as the cursor themes name them.
const char* resizeCursorName(ResizeEdge edge);

}  // namespace nightdial
