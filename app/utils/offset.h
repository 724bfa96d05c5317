#pragma once

namespace nightdial {

/// A shift of a drawing in logical pixels: right and down are positive.
struct Offset {
  double dx = 0;
  double dy = 0;
  bool operator==(const Offset&) const = default;
};

}  // namespace nightdial
