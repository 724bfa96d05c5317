#pragma once

#include <cairomm/context.h>

#include <optional>

#include "app/views/rgba.h"
#include "platform/geometry.h"
#include "platform/wall_clock.h"

namespace nightdial {

/// Draws the analog clock for one moment: sixty ticks, the hour and minute
/// hands, an optional second hand with a short tail, and a centre dot. Every
/// length and width is a fraction of the radius, so the clock looks the same
/// at any size. With a halo colour each of them gets a thin outline of that
/// colour underneath, so that the strokes read on any background.
/// The ticks form the dial, a layer of their own below the hands' (halo
/// included), so that the dial can be drawn once and kept.
/// Immutable; one is made for every frame.
class AnalogClockPainter {
 public:
  AnalogClockPainter(const WallTime& time, bool showSeconds, const Rgba& faceColor, const Rgba& accentColor,
                     std::optional<Rgba> halo = std::nullopt);

  /// Draws into the rectangle (0, 0, size) of `cr`'s user space: the dial,
  /// then the hands over it.
  void paint(const Cairo::RefPtr<Cairo::Context>& cr, const Size& size) const;
  /// The parts that stay from second to second: the ticks (with their halo).
  void paintDial(const Cairo::RefPtr<Cairo::Context>& cr, const Size& size) const;
  /// The parts that move: the hands and the centre dot (with their halo).
  void paintHands(const Cairo::RefPtr<Cairo::Context>& cr, const Size& size) const;

  /// Whether a frame drawn by `old` differs from one drawn by this painter.
  bool shouldRepaint(const AnalogClockPainter& old) const;

  const WallTime& time() const { return _time; }
  bool showSeconds() const { return _showSeconds; }

  // Fractions of the radius.
  static constexpr double majorTickWidth = 0.03;
  static constexpr double majorTickFrom = 0.84;
  static constexpr double minorTickWidth = 0.012;
  static constexpr double minorTickFrom = 0.91;
  static constexpr double tickTo = 0.97;
  static constexpr double hourHandLength = 0.5;
  static constexpr double hourHandWidth = 0.05;
  static constexpr double minuteHandLength = 0.78;
  static constexpr double minuteHandWidth = 0.035;
  static constexpr double secondHandLength = 0.88;
  static constexpr double secondHandWidth = 0.012;
  static constexpr double secondHandTail = 0.15;
  static constexpr double centreDotRadius = 0.04;

  /// How far the halo's firm ring reaches beyond a stroke for a clock of
  /// radius `r`, in pixels: thin, growing slowly with the clock, never more
  /// than 3. A softer ring reaches twice as far.
  static double haloWidth(double r);

 private:
  struct Point {
    double x;
    double y;
  };

  /// Adds one hand's line to the path.
  static void _hand(const Cairo::RefPtr<Cairo::Context>& cr, Point centre, double angle, double length,
                    double tail = 0);
  enum class Layer { dial, hands };
  /// Draws one layer's parts with their halo underneath.
  void _paintLayer(const Cairo::RefPtr<Cairo::Context>& cr, const Size& size, Layer layer) const;
  /// Draws the layer's parts, each stroke widened on every side by `grow` or
  /// by `cap` times its width, whichever is less, in `only` when given, else
  /// in the part's own colour.
  void _paintParts(const Cairo::RefPtr<Cairo::Context>& cr, Layer layer, Point centre, double r, double grow,
                   double cap, const std::optional<Rgba>& only) const;
  /// The unit vector of `angle` in drawing coordinates (y downwards).
  static Point _direction(double angle);

  WallTime _time;
  bool _showSeconds;
  Rgba _faceColor;
  Rgba _accentColor;
  std::optional<Rgba> _halo;
};

}  // namespace nightdial
