#pragma once

#include <cairomm/context.h>
#include <pangomm/layout.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/views/rgba.h"
#include "platform/geometry.h"

namespace nightdial {

/// One line of the clock's text, as large as its space allows: laid out once
/// at font size 120 with tabular figures (so the line does not jitter as the
/// digits change) and scaled down as a whole to fit, never up.
///
/// The layout is kept between frames: a new text only reshapes it, and a new
/// font family or weight rebuilds it.
class ClockText {
 public:
  static constexpr double fontSize = 120;
  /// The light weight every clock text uses.
  static constexpr int lightWeight = 300;

  explicit ClockText(int weight = lightWeight, std::string family = "Sans");

  /// Sets the text; the same text again costs nothing.
  void setText(std::string_view text);
  const std::string& text() const { return _text; }
  void setFont(const std::string& family, int weight);
  const std::string& family() const { return _family; }
  int weight() const { return _weight; }

  /// The line's size at font size 120, unscaled (Pango's logical extents).
  Size naturalSize() const { return _natural; }
  /// The scale that fits `natural` into `space`, keeping its aspect: at most 1.
  static double fitScale(const Size& natural, const Size& space);
  /// The size the line is drawn at in `space`.
  Size fittedSize(const Size& space) const;

  /// One character (a cluster) of the line and what it may cover: its cell
  /// and its ink together, unscaled, from the line's top-left corner.
  struct Cell {
    std::string text;
    Rect box;
    bool operator==(const Cell&) const = default;
  };
  /// The line's characters in order.
  const std::vector<Cell>& cells() const { return _cells; }

  /// Draws the line scaled to fill `line` (a rectangle of `fittedSize`);
  /// with a `halo` colour the glyphs' outlines are first stroked in it,
  /// `haloWidth` pixels wide, with a softer ring beyond reaching twice as far.
  void paint(const Cairo::RefPtr<Cairo::Context>& cr, const Rect& line, const Rgba& colour,
             const std::optional<Rgba>& halo = std::nullopt, double haloWidth = 0) const;

 private:
  /// Hands `draw` each run of the layout's glyphs, the current point at the
  /// run's start, with the glyphs that lie more than `reach` outside the
  /// clip of `cr` left out.
  void _forGlyphsIn(const Cairo::RefPtr<Cairo::Context>& cr, double reach,
                    const std::function<void(PangoFont*, PangoGlyphString*)>& draw) const;
  void _build();
  void _measure();

  std::string _text;
  std::string _family;
  int _weight;
  Glib::RefPtr<Pango::Layout> _layout;
  Size _natural;
  std::vector<Cell> _cells;
  double _originX = 0;
  double _originY = 0;
};

}  // namespace nightdial
