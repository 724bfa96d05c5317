/*
 * Turns an icon name into a glyph of the icon font and paints it with Pango and Cairo. Both routes
 * end in drawMaterialIcon: renderMaterialIcon calls it on a new image surface, the widget's
 * on_draw with its own Pango context. The setters store their value and queue a redraw, so the
 * colour and opacity are combined afresh at each draw.
 */
#include "frame/views/icons/material_icon.h"

#include <pango/pangocairo.h>

#include "frame/views/icons/material_icon_names.h"
#include "frame/views/icons/material_icons_font.h"
#include "platform/log.h"

namespace nightdial {

void drawMaterialIcon(const Cairo::RefPtr<Cairo::Context>& cr, const std::string& name, double size,
                      const Gdk::RGBA& colour, const Glib::RefPtr<Pango::Context>& pango) {
  const auto glyph = materialIconGlyph(name);
  if (!glyph) {
    debugLog("MaterialIcon", "no glyph for the icon " + name);
    return;
  }
  // The family has to be registered before Pango lays out the text, or the lookup would settle on
  // a fallback font.
  ensureMaterialIconsFont();
  Glib::RefPtr<Pango::Layout> layout =
      pango ? Pango::Layout::create(pango) : Glib::wrap(pango_cairo_create_layout(cr->cobj()));
  Pango::FontDescription font;
  font.set_family(materialIconsFamily);
  // An absolute size ignores the font resolution that a size in points depends on: 24 pixels
  // become 24 * 1024 = 24576 Pango units.
  font.set_absolute_size(size * PANGO_SCALE);
  layout->set_font_description(font);
  layout->set_text(*glyph);
  // The font's glyphs fill the em box and sit on the baseline; centring the
  // logical box centres the glyph.
  int width = 0, height = 0;
  layout->get_pixel_size(width, height);
  cr->save();
  cr->move_to((size - width) / 2.0, (size - height) / 2.0);
  Gdk::Cairo::set_source_rgba(cr, colour);
  layout->show_in_cairo_context(cr);
  cr->restore();
}

Cairo::RefPtr<Cairo::ImageSurface> renderMaterialIcon(const std::string& name, int size, const Gdk::RGBA& colour,
                                                      int scale) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, size * scale, size * scale);
  auto cr = Cairo::Context::create(surface);
  // With size 24 and scale 2 the surface has 48 by 48 device pixels, while the drawing code still
  // works in 0 to 24.
  cr->scale(scale, scale);
  drawMaterialIcon(cr, name, size, colour);
  surface->flush();
  return surface;
}

MaterialIcon::MaterialIcon(std::string name, int size, std::optional<Gdk::RGBA> colour)
    : _name(std::move(name)), _size(size), _colour(std::move(colour)) {
  get_style_context()->add_class("nightdial-icon");
  // An icon says nothing by itself; the control around it carries the name.
  get_accessible()->set_role(Atk::ROLE_ICON);
  get_accessible()->set_name(_name);
}

std::optional<std::string> MaterialIcon::drawnName() const { return resolveMaterialIconName(_name); }

void MaterialIcon::setName(const std::string& name) {
  if (name == _name) return;
  _name = name;
  get_accessible()->set_name(_name);
  queue_draw();
}

void MaterialIcon::setColour(std::optional<Gdk::RGBA> colour) {
  _colour = std::move(colour);
  queue_draw();
}

void MaterialIcon::setOpacityFactor(double opacity) {
  _opacity = opacity;
  queue_draw();
}

bool MaterialIcon::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  auto context = get_style_context();
  Gdk::RGBA colour = _colour ? *_colour : context->get_color(context->get_state());
  // Multiplying keeps the transparency a colour already has: alpha 0.5 with a factor of 0.38 gives
  // 0.19.
  colour.set_alpha(colour.get_alpha() * _opacity);
  const double room = std::min(get_allocated_width(), get_allocated_height());
  // The icon shrinks to fit but never grows. A 24 pixel icon in a 16 by 20 allocation is drawn at
  // 16, moved by 0 across and 2 down.
  const double size = std::min<double>(_size, room);
  cr->save();
  cr->translate((get_allocated_width() - size) / 2.0, (get_allocated_height() - size) / 2.0);
  drawMaterialIcon(cr, _name, size, colour, get_pango_context());
  cr->restore();
  return true;
}

// Width and height do not depend on each other, so the two plain requests below are enough.
Gtk::SizeRequestMode MaterialIcon::get_request_mode_vfunc() const { return Gtk::SIZE_REQUEST_CONSTANT_SIZE; }

void MaterialIcon::get_preferred_width_vfunc(int& minimum, int& natural) const { minimum = natural = _size; }

void MaterialIcon::get_preferred_height_vfunc(int& minimum, int& natural) const { minimum = natural = _size; }

}  // namespace nightdial
