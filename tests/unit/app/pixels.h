#pragma once

#include <cairomm/surface.h>

#include <cstdint>

namespace nightdial::test {

/// One pixel of an ARGB32 image surface, un-premultiplied to 0..255.
struct Pixel {
  int red = 0;
  int green = 0;
  int blue = 0;
  int alpha = 0;
};

inline Pixel pixelAt(const Cairo::RefPtr<Cairo::ImageSurface>& surface, int x, int y) {
  surface->flush();
  const auto* row = surface->get_data() + static_cast<std::ptrdiff_t>(y) * surface->get_stride();
  const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
  Pixel out;
  out.alpha = static_cast<int>(p >> 24);
  if (out.alpha == 0) return out;
  out.red = static_cast<int>(((p >> 16) & 0xff) * 255 / out.alpha);
  out.green = static_cast<int>(((p >> 8) & 0xff) * 255 / out.alpha);
  out.blue = static_cast<int>((p & 0xff) * 255 / out.alpha);
  return out;
}

/// The smallest rectangle holding every pixel with alpha above `threshold`,
/// as [left, right) × [top, bottom); empty (right <= left) when there is none.
struct InkBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool empty() const { return right <= left; }
};

inline InkBox inkBox(const Cairo::RefPtr<Cairo::ImageSurface>& surface, int x0, int y0, int x1, int y1,
                     int threshold = 0) {
  InkBox box{x1, y1, x0, y0};
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (pixelAt(surface, x, y).alpha > threshold) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x + 1);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y + 1);
      }
    }
  }
  if (box.empty()) return {};
  return box;
}

}  // namespace nightdial::test
