#pragma once

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <optional>

#include "app/views/rgba.h"
#include "platform/geometry.h"

namespace nightdial {

/// The analog clock's dial (its sixty ticks and their halo) drawn once and
/// kept, so that a tick lays the kept picture down instead of stroking the
/// ticks again. The picture is made like the target (on X11 it stays in the
/// X server) and drawn anew whenever it would differ: another size of the
/// clock, another colour or halo (a theme change), another kind of target or
/// scale, or the clock moved by a fraction of a pixel.
///
/// Where the drawing is not a plain shift of the target's pixels (a scaled
/// or rotated context) the dial is drawn directly, as if nothing were kept.
class ClockDialCache {
 public:
  /// Draws the dial of the analog clock that fills `square` (in the user
  /// space of `cr`) in `face` with an optional `halo`.
  void paint(const Cairo::RefPtr<Cairo::Context>& cr, const Rect& square, const Rgba& face,
             const std::optional<Rgba>& halo);

  /// How often the dial has been drawn into a kept picture.
  int builds() const { return _builds; }
  /// Forgets the kept picture.
  void clear();

 private:
  struct Key {
    Size size;
    double phaseX = 0;  // where the square starts within a device pixel
    double phaseY = 0;
    double scaleX = 1;  // the target's device scale
    double scaleY = 1;
    Rgba face;
    std::optional<Rgba> halo;
    cairo_surface_type_t type = CAIRO_SURFACE_TYPE_IMAGE;
    cairo_device_t* device = nullptr;  // compared only, never used
    bool operator==(const Key&) const = default;
  };

  std::optional<Key> _key;
  Cairo::RefPtr<Cairo::Surface> _surface;
  int _builds = 0;
};

}  // namespace nightdial
