#pragma once

namespace nightdial {

/// A colour with straight (not premultiplied) alpha, each part in 0..1.
struct Rgba {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;
  bool operator==(const Rgba&) const = default;
};

}  // namespace nightdial
