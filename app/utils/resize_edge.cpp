/*
 * Finds which resize edge a point lies on and names the cursor for it, using nothing but the
 * arguments.
 */
#include "app/utils/resize_edge.h"

namespace nightdial {

std::optional<ResizeEdge> resizeEdgeAt(double x, double y, double width, double height, double band) {
  // With width 400 and band 8, left holds x below 8 and right x from 392; a negative x still
  // counts as left.
  const bool left = x < band, right = x >= width - band;
  const bool top = y < band, bottom = y >= height - band;
  // Corners are tested before plain edges, which would otherwise claim their points first.
  if (top && left) return ResizeEdge::topLeft;
  if (top && right) return ResizeEdge::topRight;
  if (bottom && left) return ResizeEdge::bottomLeft;
  if (bottom && right) return ResizeEdge::bottomRight;
  if (top) return ResizeEdge::top;
  if (bottom) return ResizeEdge::bottom;
  if (left) return ResizeEdge::left;
  if (right) return ResizeEdge::right;
  return std::nullopt;
}

const char* resizeCursorName(ResizeEdge edge) {
  switch (edge) {
    case ResizeEdge::top: return "n-resize";
    case ResizeEdge::bottom: return "s-resize";
    case ResizeEdge::left: return "w-resize";
    case ResizeEdge::right: return "e-resize";
    case ResizeEdge::topLeft: return "nw-resize";
    case ResizeEdge::topRight: return "ne-resize";
    case ResizeEdge::bottomLeft: return "sw-resize";
    case ResizeEdge::bottomRight: return "se-resize";
  }
  return "default";
}

}  // namespace nightdial
