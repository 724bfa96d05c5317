#include "app/views/clock_text.h"

#include <pango/pangocairo.h>
#include <pangomm/attrlist.h>
#include <pangomm/context.h>
#include <pangomm/init.h>

#include <algorithm>
#include <functional>

namespace nightdial {

namespace {

// A context of its own, not the widget's: the text is measured unscaled and
// scaled at drawing time, so it must not follow the target's transform.
// Without hinting the glyph positions scale exactly with the drawing.
Glib::RefPtr<Pango::Context> unscaledContext() {
  // Registers pangomm's wrappers; needed where gtkmm was not set up first
  // (tests, benchmarks). Calling it again does nothing.
  Pango::init();
  PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  return Glib::wrap(context);
}

}  // namespace

ClockText::ClockText(int weight, std::string family) : _family(std::move(family)), _weight(weight) { _build(); }

void ClockText::setText(std::string_view text) {
  if (text == _text) return;
  _text = text;
  _layout->set_text(_text);
  _measure();
}

void ClockText::setFont(const std::string& family, int weight) {
  if (family == _family && weight == _weight) return;
  _family = family;
  _weight = weight;
  _build();
}

void ClockText::_build() {
  _layout = Pango::Layout::create(unscaledContext());
  Pango::FontDescription font;
  font.set_family(_family);
  font.set_weight(static_cast<Pango::Weight>(_weight));
  font.set_absolute_size(fontSize * PANGO_SCALE);
  _layout->set_font_description(font);
  Pango::AttrList attributes;
  auto tabular = Pango::Attribute::create_attr_font_features("tnum=1");
  attributes.insert(tabular);
  _layout->set_attributes(attributes);
  _layout->set_text(_text);
  _measure();
}

void ClockText::_measure() {
  Pango::Rectangle ink;
  Pango::Rectangle logical;
  _layout->get_extents(ink, logical);
  _natural = {static_cast<double>(logical.get_width()) / PANGO_SCALE,
              static_cast<double>(logical.get_height()) / PANGO_SCALE};
  _originX = static_cast<double>(logical.get_x()) / PANGO_SCALE;
  _originY = static_cast<double>(logical.get_y()) / PANGO_SCALE;

  // Each character's cell and ink, so that a new text redraws only the
  // characters that changed; tabular figures keep the digits' cells put.
  _cells.clear();
  std::vector<std::size_t> starts;
  PangoLayoutIter* iter = pango_layout_get_iter(_layout->gobj());
  do {
    const int start = pango_layout_iter_get_index(iter);
    if (start < 0 || static_cast<std::size_t>(start) >= _text.size()) continue;
    PangoRectangle cellInk;
    PangoRectangle cell;
    pango_layout_iter_get_cluster_extents(iter, &cellInk, &cell);
    const bool inked = cellInk.width > 0 && cellInk.height > 0;
    const double left = inked ? std::min(cellInk.x, cell.x) : cell.x;
    const double top = inked ? std::min(cellInk.y, cell.y) : cell.y;
    const double right = inked ? std::max(cellInk.x + cellInk.width, cell.x + cell.width) : cell.x + cell.width;
    const double bottom = inked ? std::max(cellInk.y + cellInk.height, cell.y + cell.height) : cell.y + cell.height;
    _cells.push_back({{}, Rect{left / PANGO_SCALE - _originX, top / PANGO_SCALE - _originY,
                               (right - left) / PANGO_SCALE, (bottom - top) / PANGO_SCALE}});
    starts.push_back(static_cast<std::size_t>(start));
  } while (pango_layout_iter_next_cluster(iter));
  pango_layout_iter_free(iter);
  // A cluster's text runs to where the next one starts.
  for (std::size_t i = 0; i < _cells.size(); ++i) {
    const std::size_t to = i + 1 < starts.size() ? starts[i + 1] : _text.size();
    if (to > starts[i]) _cells[i].text = _text.substr(starts[i], to - starts[i]);
  }
}

double ClockText::fitScale(const Size& natural, const Size& space) {
  if (natural.width <= 0 || natural.height <= 0) return 1;
  const double scale = std::min({1.0, space.width / natural.width, space.height / natural.height});
  return std::max(scale, 0.0);
}

Size ClockText::fittedSize(const Size& space) const {
  const double scale = fitScale(_natural, space);
  return {_natural.width * scale, _natural.height * scale};
}

void ClockText::_forGlyphsIn(const Cairo::RefPtr<Cairo::Context>& cr, double reach,
                             const std::function<void(PangoFont*, PangoGlyphString*)>& draw) const {
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
  cr->get_clip_extents(x1, y1, x2, y2);
  PangoLayoutIter* iter = pango_layout_get_iter(_layout->gobj());
  do {
    PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
    if (!run) continue;
    PangoRectangle logical;
    pango_layout_iter_get_run_extents(iter, nullptr, &logical);
    const double baseline = static_cast<double>(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE;
    // The glyphs whose ink (and halo) lies wholly outside the clip are left
    // out, not merely clipped: a run of glyphs is drawn through a mask as
    // wide as the glyphs it holds, however little of it the clip lets
    // through, and a tick changes one or two of them.
    PangoGlyphString* glyphs = pango_glyph_string_copy(run->glyphs);
    int x = logical.x;
    int shown = 0;
    for (int i = 0; i < glyphs->num_glyphs; ++i) {
      PangoRectangle ink;
      pango_glyph_string_extents_range(run->glyphs, i, i + 1, run->item->analysis.font, &ink, nullptr);
      const double left = static_cast<double>(x + ink.x) / PANGO_SCALE - reach;
      const double right = static_cast<double>(x + ink.x + ink.width) / PANGO_SCALE + reach;
      x += glyphs->glyphs[i].geometry.width;
      if (right < x1 || left > x2) {
        glyphs->glyphs[i].glyph = PANGO_GLYPH_EMPTY;
      } else {
        ++shown;
      }
    }
    if (shown > 0) {
      cr->move_to(static_cast<double>(logical.x) / PANGO_SCALE, baseline);
      draw(run->item->analysis.font, glyphs);
    }
    pango_glyph_string_free(glyphs);
  } while (pango_layout_iter_next_run(iter));
  pango_layout_iter_free(iter);
}

void ClockText::paint(const Cairo::RefPtr<Cairo::Context>& cr, const Rect& line, const Rgba& colour,
                      const std::optional<Rgba>& halo, double haloWidth) const {
  if (_text.empty() || _natural.width <= 0 || line.width <= 0 || line.height <= 0) return;
  const double scale = line.width / _natural.width;
  cr->save();
  cr->translate(line.left, line.top);
  cr->scale(scale, scale);
  cr->translate(-_originX, -_originY);
  // In the layout's units: the halo's soft ring and a pixel of anti-aliasing.
  const double reach = (2 * std::max(haloWidth, 0.0) + 1) / scale;
  if (halo && haloWidth > 0) {
    // The outline of the glyphs stroked in two rings, like the analog
    // clock's: a soft one reaching twice as far at a third of the strength,
    // then the firm one. A stroke is as wide on both sides of the outline;
    // the inner half lies under the glyphs drawn next.
    cr->begin_new_path();
    _forGlyphsIn(cr, reach, [&cr](PangoFont* font, PangoGlyphString* glyphs) {
      pango_cairo_glyph_string_path(cr->cobj(), font, glyphs);
    });
    cr->set_line_join(Cairo::LINE_JOIN_ROUND);
    cr->set_source_rgba(halo->red, halo->green, halo->blue, halo->alpha / 3);
    cr->set_line_width(4 * haloWidth / scale);
    cr->stroke_preserve();
    cr->set_source_rgba(halo->red, halo->green, halo->blue, halo->alpha);
    cr->set_line_width(2 * haloWidth / scale);
    cr->stroke();
  }
  cr->set_source_rgba(colour.red, colour.green, colour.blue, colour.alpha);
  _forGlyphsIn(cr, reach, [&cr](PangoFont* font, PangoGlyphString* glyphs) {
    pango_cairo_show_glyph_string(cr->cobj(), font, glyphs);
  });
  cr->begin_new_path();
  cr->restore();
}

}  // namespace nightdial
