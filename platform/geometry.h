#pragma once

namespace nightdial {

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

/// A rectangle in logical pixels of the desktop's coordinate space.
struct Rect {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;

  double right() const { return left + width; }
  double bottom() const { return top + height; }
  Size size() const { return {width, height}; }
  /// Half-open: the left and top edges belong to the rectangle, the right and bottom do not.
  bool contains(double x, double y) const { return left <= x && x < right() && top <= y && y < bottom(); }
  bool operator==(const Rect&) const = default;
};

}  // namespace nightdial
