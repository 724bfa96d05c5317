#pragma once

// The contrast ratio of two drawn pixels (0xRRGGBB), as WCAG 2 defines it:
// 1 for equal colours, 21 for black on white.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace nightdial::test {

inline double channelLuminance(std::uint32_t pixel, int shift) {
  const double c = ((pixel >> shift) & 0xFF) / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double luminance(std::uint32_t pixel) {
  return 0.2126 * channelLuminance(pixel, 16) + 0.7152 * channelLuminance(pixel, 8) +
         0.0722 * channelLuminance(pixel, 0);
}

inline double contrast(std::uint32_t a, std::uint32_t b) {
  const double x = luminance(a), y = luminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

}  // namespace nightdial::test
